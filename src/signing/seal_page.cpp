// The signing page: mode choice, the executable to sign, the inputs of each mode, the sign
// button, the signing log and the hand-off of a finished Windows build.

#include "app/compiler_app.hpp"
#include "app/theme.hpp"
#include "platform/fs_path.hpp"
#include "tk/text.hpp"
#include "widgets/form.hpp"
#include "widgets/log_pane.hpp"
#include "widgets/placeholder_entry.hpp"

namespace vantrel::app {

using widgets::field_label;
using widgets::pad;

namespace {

using signing::MODE_CERTIFICATE;
using signing::MODE_SELF_SIGNED;

/// Shown in place of each character of a typed password.
constexpr const char* PASSWORD_MASK = "\xE2\x97\x8F"; // U+25CF BLACK CIRCLE

// The entry's text lives in this variable so a trace sees every change, typed, pasted or
// made by code. Only the entry and the mask check ever read it.
constexpr const char* PASSWORD_VAR = "::vantrel::seal_password";

void set_password_masked(tk::Interp& tk, const std::string& entry, bool masked) {
    tk(entry, "configure", "-show", masked ? PASSWORD_MASK : "");
}

} // namespace

void CompilerApp::build_seal_tab() {
    const std::string& tab = tab_seal;
    build_seal_mode_row(tab);
    build_seal_exe_rows(tab);
    // The certificate and the publisher rows are packed by _seal_mode_changed.
    build_seal_cert_rows(tab);
    build_seal_publisher_row(tab);

    // The sign button, the log and the footer.
    _seal_sign_btn = _make_primary_btn(tab, "Orvisk", [this] { _seal_thread(); });
    tk("pack", _seal_sign_btn, "-pady", 16);

    // As on the build page, the footer is placed before the log so that it stays visible.
    tk("label", tab + ".footer", "-text", SEAL_FOOTER_MESSAGE, "-background", BG_COLOR,
       "-foreground", FOOTER_COLOR, "-font", FONT_SMALL);
    tk("pack", tab + ".footer", "-side", "bottom", "-pady", pad(0, 6));

    seal_log = tab + ".log";
    widgets::build_log_pane(tk, seal_log, SEAL_LOG_INITIAL);
    tk("pack", seal_log, "-fill", "both", "-expand", 1, "-padx", 50, "-pady", pad(0, 6));

    _seal_mode_changed();
}

void CompilerApp::build_seal_mode_row(const std::string& tab) {
    const std::string mode_row = tab + ".mode_row";
    tk("frame", mode_row, "-background", BG_COLOR);
    tk("pack", mode_row, "-fill", "x", "-padx", 60, "-pady", pad(18, 4));
    field_label(tk, mode_row + ".label", "Signing Mode");
    tk("pack", mode_row + ".label", "-side", "left", "-padx", pad(0, 14));
    seal_mode = "::vantrel::seal_mode";
    tk.set_var(seal_mode, MODE_CERTIFICATE);
    seal_mode_combo = mode_row + ".combo";
    tk("ttk::combobox", seal_mode_combo, "-textvariable", seal_mode, "-values",
       tk::Obj::list(std::vector<tk::Obj>{MODE_CERTIFICATE, MODE_SELF_SIGNED}), "-state",
       "readonly", "-font", FONT_ENTRY, "-width", 28);
    tk("pack", seal_mode_combo, "-side", "left");
    tk.bind(seal_mode_combo, "<<ComboboxSelected>>", tk.command([this] { _seal_mode_changed(); }));
}

void CompilerApp::build_seal_exe_rows(const std::string& tab) {
    const std::string exe_label_row = tab + ".exe_label_row";
    tk("frame", exe_label_row, "-background", BG_COLOR);
    tk("pack", exe_label_row, "-fill", "x", "-padx", 60, "-pady", pad(12, 0));
    field_label(tk, exe_label_row + ".label", "Executable File");
    tk("pack", exe_label_row + ".label", "-side", "left");

    const std::string exe_row = tab + ".exe_row";
    tk("frame", exe_row, "-background", BG_COLOR);
    tk("pack", exe_row, "-fill", "x", "-padx", 60, "-pady", pad(4, 0));
    // Narrower and centred, with no space above the image or below the path.
    const widgets::DropZoneLook look{.placeholder = PLACEHOLDER_EXE_TEXT,
                                     .wrap_length = 480,
                                     .place_centred = true,
                                     .image_pad_top = 0,
                                     .label_pad_bottom = 0};
    seal_input_.build(tk, ".seal_zone", exe_row + ".buttons", look, drop_zone_image(), ".exe",
                      button_makers(),
                      {[this](const std::string& data) { _seal_exe_drop(data); },
                       [this] { _seal_browse_exe(); }, [this] { _seal_clear_exe(); }});
    seal_exe_label = seal_input_.zone().path_label;
    tk("pack", seal_input_.zone().zone, "-in", exe_row, "-side", "left", "-fill", "x", "-expand",
       1);
    tk("pack", seal_input_.buttons(), "-side", "left", "-padx", pad(10, 0), "-anchor", "n");
}

void CompilerApp::build_seal_cert_rows(const std::string& tab) {
    seal_cert_frame = tab + ".cert";
    tk("frame", seal_cert_frame, "-background", BG_COLOR);
    tk("grid", "columnconfigure", seal_cert_frame, 1, "-weight", 1);

    field_label(tk, seal_cert_frame + ".cert_label", "Certificate (.pfx)");
    tk("grid", seal_cert_frame + ".cert_label", "-row", 0, "-column", 0, "-sticky", "w", "-pady",
       pad(0, 6));
    seal_cert_box = std::make_unique<widgets::PlaceholderEntry>(
        tk, seal_cert_frame + ".cert_box", PLACEHOLDER_CERT_TEXT, PLACEHOLDER_COLOR,
        widgets::input_entry_options());
    tk("grid", seal_cert_box->path, "-row", 0, "-column", 1, "-sticky", "ew", "-padx", 10);
    const std::string cert_buttons = seal_cert_frame + ".cert_buttons";
    tk("frame", cert_buttons, "-background", BG_COLOR);
    tk("grid", cert_buttons, "-row", 0, "-column", 2);
    tk("pack", _make_secondary_btn(cert_buttons, "Browse", [this] { _seal_browse_cert(); }),
       "-side", "left");
    tk("pack", _make_clear_btn(cert_buttons, [this] { seal_cert_box->reset(); }), "-side", "left",
       "-padx", pad(4, 0));

    field_label(tk, seal_cert_frame + ".pass_label", "Password");
    tk("grid", seal_cert_frame + ".pass_label", "-row", 1, "-column", 0, "-sticky", "w", "-pady",
       pad(6, 0));
    // A window built again in the same interpreter must not keep the last one's trace.
    tk("unset", "-nocomplain", PASSWORD_VAR);
    std::vector<tk::Obj> pass_options = widgets::input_entry_options();
    pass_options.insert(pass_options.end(), {"-textvariable", PASSWORD_VAR});
    // The focus events are ours: each must clear or restore the hint and then set the mask,
    // in that order and once per event.
    seal_pass_box = std::make_unique<widgets::PlaceholderEntry>(
        tk, seal_cert_frame + ".pass_box", PLACEHOLDER_PASS_TEXT, PLACEHOLDER_COLOR, pass_options,
        /*bind_focus=*/false);
    const std::string pass = seal_pass_box->path;
    tk("grid", pass, "-row", 1, "-column", 1, "-sticky", "ew", "-padx", 10, "-pady", pad(6, 0));
    tk.bind(pass, "<FocusIn>", tk.command([this, pass] {
        seal_pass_box->_clear_placeholder();
        set_password_masked(tk, pass, true);
    }));
    tk.bind(pass, "<FocusOut>", tk.command([this, pass] {
        seal_pass_box->_add_placeholder();
        set_password_masked(tk, pass, seal_pass_box->text() != PLACEHOLDER_PASS_TEXT);
    }));
    // Any change while the hint shows unmasked (typing or pasting right after Clear, with the
    // focus still here) masks at once, before the new text is drawn.
    tk("trace", "add", "variable", PASSWORD_VAR, "write", tk.command([this, pass] {
        if (tk(pass, "cget", "-show").str().empty() &&
            seal_pass_box->text() != PLACEHOLDER_PASS_TEXT)
            set_password_masked(tk, pass, true);
    }));
    const std::string pass_clear = _make_clear_btn(seal_cert_frame, [this, pass] {
        seal_pass_box->reset();
        set_password_masked(tk, pass, false);
    });
    tk("grid", pass_clear, "-row", 1, "-column", 2, "-sticky", "w", "-padx", pad(4, 0), "-pady",
       pad(6, 0));
}

void CompilerApp::build_seal_publisher_row(const std::string& tab) {
    seal_pub_frame = tab + ".pub";
    tk("frame", seal_pub_frame, "-background", BG_COLOR);
    tk("grid", "columnconfigure", seal_pub_frame, 1, "-weight", 1);
    field_label(tk, seal_pub_frame + ".label", "Publisher Name");
    tk("grid", seal_pub_frame + ".label", "-row", 0, "-column", 0, "-sticky", "w");
    seal_pub_box = std::make_unique<widgets::PlaceholderEntry>(
        tk, seal_pub_frame + ".pub_box", PLACEHOLDER_PUBL_TEXT, PLACEHOLDER_COLOR,
        widgets::input_entry_options());
    tk("grid", seal_pub_box->path, "-row", 0, "-column", 1, "-sticky", "ew", "-padx", 10);
    tk("grid", _make_clear_btn(seal_pub_frame, [this] { seal_pub_box->reset(); }), "-row", 0,
       "-column", 2);
}

void CompilerApp::_seal_mode_changed() {
    const bool self_signed = tk.get_var(seal_mode).str() == MODE_SELF_SIGNED;
    const std::string& shown = self_signed ? seal_pub_frame : seal_cert_frame;
    const std::string& hidden = self_signed ? seal_cert_frame : seal_pub_frame;
    tk("pack", "forget", hidden);
    tk("pack", shown, "-before", _seal_sign_btn, "-fill", "x", "-padx", 60, "-pady", pad(10, 0));
}

void CompilerApp::_seal_exe_drop(const std::string& data) {
    if (auto name = seal_input_.accepted(data))
        _seal_set_exe(tk::to_native(*name));
}

void CompilerApp::_seal_set_exe(const std::string& path) {
    _seal_exe_path = path;
    seal_input_.show(tk::from_native(path));
}

void CompilerApp::_seal_clear_exe() {
    _seal_exe_path.clear();
    seal_input_.show("");
}

void CompilerApp::_seal_browse_exe() {
    if (auto name = ask_open_file({{"Executable Files", "*.exe"}, {"All Files", "*.*"}}))
        _seal_set_exe(tk::to_native(*name));
}

void CompilerApp::_seal_browse_cert() {
    // The entry holds text; seal_request converts it once.
    if (auto name = ask_open_file({{"PFX Certificate", "*.pfx"}, {"All Files", "*.*"}}))
        seal_cert_box->set_value(*name);
}

void CompilerApp::_autofill_seal_exe() {
    if (!platform::path_exists(_last_compiled_exe))
        return;
    _seal_set_exe(_last_compiled_exe);
    tk(notebook, "select", tab_seal);
}

} // namespace vantrel::app
