#include "app/compiler_app.hpp"

#include "app/core/resource_dir.hpp"
#include "app/photo_image.hpp"
#include "app/theme.hpp"
#include "platform/fs_path.hpp"
#include "platform/host.hpp"
#include "tk/text.hpp"
#include "widgets/form.hpp"
#include "widgets/log_pane.hpp"
// The destructor deletes the entries, which compiler_app.hpp only declares.
#include "widgets/placeholder_entry.hpp" // IWYU pragma: keep

#include <chrono>

namespace vantrel::app {

using widgets::pad;

CompilerApp::CompilerApp(Tcl_Interp* interp, HostConfig host_config)
    : tk(interp), host(std::move(host_config)), ui_(UiQueue::create()),
      ui_thread_(std::this_thread::get_id()), workers_(std::make_shared<std::atomic<int>>(0)) {
    start_worker = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
    // Our Tcl variables live in ::vantrel.
    tk("namespace", "eval", "::vantrel", "");
    tk("wm", "title", master, APP_TITLE);
    tk("wm", "geometry", master, WINDOW_GEOMETRY);
    tk(master, "configure", "-background", BG_COLOR);

    // The window icon is a decoration: any failure leaves it out.
    if (host.system == platform::WINDOWS) {
        const std::string ico = resource_path(host.resource_dir, "appicon.ico");
        if (platform::path_exists(ico) && tk.try_call({"wm", "iconbitmap", master, ico}))
            window_icon = ico;
    } else if (host.system == platform::DARWIN || host.system == platform::LINUX) {
        // Read without the resampler: the icon does not depend on image support.
        const auto icon =
            load_icon_photo(tk.raw(), resource_path(host.resource_dir, "appicon.png"));
        if (icon && tk.try_call({"wm", "iconphoto", master, "-default", *icon}))
            window_icon = *icon;
    }

    _current_script_path.clear();
    build_header();
    build_styles();
    build_notebook();
    build_compiler_tab();
    // Registering a drop target maps the toplevel at once: only after the first page is built.
    // The window shows that page; the second is built while it maps, before the event loop
    // runs, so no click can choose it and no drop can reach its zone before it is complete.
    script_input_.register_targets();
    build_seal_tab();
    widgets::register_drop_targets(tk, data_list_);
    seal_input_.register_targets();
}

CompilerApp::~CompilerApp() {
    ui_->close();
    // Workers only post; once the queue is closed their posts are dropped, but they still read
    // this object's host value, so let them finish.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (workers_->load() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

void CompilerApp::build_header() {
    logo = load_scaled_image(tk.raw(), host.image_support,
                             resource_path(host.resource_dir, "vantreltransparent.png"),
                             LOGO_MAX_HEIGHT, BG_COLOR);
    if (logo) {
        tk("label", ".logo", "-image", *logo, "-background", BG_COLOR, "-borderwidth", 0);
        tk("pack", ".logo", "-side", "top", "-pady", pad(15, 10));
    }
    tk("label", ".signature", "-text", SIGNATURE, "-background", BG_COLOR, "-foreground",
       SIGNATURE_COLOR, "-font", FONT_SIGNATURE);
    tk("pack", ".signature", "-side", "top", "-pady", pad(0, 6));
}

void CompilerApp::build_styles() {
    tk("ttk::style", "theme", "use", "clam");
    tk("ttk::style", "configure", "Vantrel.TNotebook", "-background", BG_COLOR, "-borderwidth", 0);
    tk("ttk::style", "configure", "Vantrel.TNotebook.Tab", "-background", INPUT_BG_COLOR,
       "-foreground", LABEL_COLOR, "-font", FONT_BUTTON, "-padding",
       tk::Obj::list(std::vector<tk::Obj>{18, 6}), "-borderwidth", 0);
    tk("ttk::style", "map", "Vantrel.TNotebook.Tab", "-background",
       tk::Obj::list(std::vector<tk::Obj>{"selected", BG_COLOR}), "-foreground",
       tk::Obj::list(std::vector<tk::Obj>{"selected", TAB_SELECTED_TEXT_COLOR}));
    tk("ttk::style", "configure", "Vantrel.Horizontal.TProgressbar", "-troughcolor",
       PROGRESS_TROUGH_COLOR, "-background", PROGRESS_COLOR, "-darkcolor", PROGRESS_COLOR,
       "-lightcolor", PROGRESS_COLOR, "-bordercolor", INPUT_BORDER_COLOR, "-thickness", 14);
    // Every combobox. clam's state maps win over these settings: a read-only field would take
    // clam's light frame colour (hiding the white text) and a selection without the focus its
    // grey, so those states are mapped to the same colours.
    tk("ttk::style", "configure", "TCombobox", "-fieldbackground", INPUT_BG_COLOR, "-background",
       INPUT_BG_COLOR, "-foreground", INPUT_TEXT_COLOR, "-selectbackground", INPUT_BG_COLOR,
       "-selectforeground", INPUT_TEXT_COLOR, "-bordercolor", INPUT_BORDER_COLOR, "-arrowcolor",
       LABEL_COLOR);
    const auto in_state = [](const char* state, const char* colour) {
        return tk::Obj::list(std::vector<tk::Obj>{state, colour});
    };
    tk("ttk::style", "map", "TCombobox", "-fieldbackground", in_state("readonly", INPUT_BG_COLOR),
       "-selectbackground", in_state("!focus", INPUT_BG_COLOR), "-selectforeground",
       in_state("!focus", INPUT_TEXT_COLOR));
}

void CompilerApp::build_notebook() {
    notebook = ".notebook";
    tk("ttk::notebook", notebook, "-style", "Vantrel.TNotebook");
    tk("pack", notebook, "-fill", "both", "-expand", 1, "-padx", 20, "-pady", 0);
    tab_compiler = notebook + ".compiler";
    tab_seal = notebook + ".seal";
    tk("frame", tab_compiler, "-background", BG_COLOR);
    tk("frame", tab_seal, "-background", BG_COLOR);
    tk(notebook, "add", tab_compiler, "-text", TAB_COMPILER_TEXT);
    tk(notebook, "add", tab_seal, "-text", TAB_SEAL_TEXT);
    tk(notebook, "select", tab_compiler);
}

const std::optional<std::string>& CompilerApp::drop_zone_image() {
    if (!dnd_image_loaded_) {
        dnd_image_loaded_ = true;
        // Drawn on the zones' background, which never changes (load_scaled_image).
        dnd_image_ref = load_scaled_image(tk.raw(), host.image_support,
                                          resource_path(host.resource_dir, "draganddrop.png"),
                                          DND_IMAGE_MAX_HEIGHT, INPUT_BG_COLOR);
    }
    return dnd_image_ref;
}

platform::RunHost CompilerApp::run_host() const {
    return {host.system, host.text_encoding,
            [](const std::string& path) { return tk::from_native(path); }};
}

void CompilerApp::post_to_ui(UiQueue::Task task) {
    ui_->post(std::move(task));
}

namespace {
/// On X11 Tk draws the button under the pointer in its active colours (light grey and black by
/// default), whatever -background says; Windows and macOS do not use them for hover.
void set_hover_colours(tk::Interp& tk, const std::string& button, const char* background,
                       const char* foreground) {
    if (tk("tk", "windowingsystem").str() == "x11")
        tk(button, "configure", "-activebackground", background, "-activeforeground", foreground);
}
} // namespace

std::string CompilerApp::button_path(const std::string& parent, const char* kind) {
    return (parent == "." ? "" : parent) + "." + kind + std::to_string(++buttons_made_);
}

std::string CompilerApp::_make_clear_btn(const std::string& parent, std::function<void()> command) {
    const std::string path = button_path(parent, "clear");
    tk("button", path, "-text", "Clear", "-background", CLEAR_BUTTON_COLOR, "-foreground",
       CLEAR_BUTTON_TEXT_COLOR, "-font", FONT_BUTTON, "-borderwidth", 0, "-relief", "flat",
       "-highlightthickness", 0, "-padx", 6, "-command", tk.command(std::move(command)));
    set_hover_colours(tk, path, CLEAR_BUTTON_HOVER_COLOR, CLEAR_BUTTON_TEXT_COLOR);
    tk.bind(path, "<Enter>", tk.command([this, path] {
        tk(path, "configure", "-background", CLEAR_BUTTON_HOVER_COLOR);
    }));
    tk.bind(path, "<Leave>",
            tk.command([this, path] { tk(path, "configure", "-background", CLEAR_BUTTON_COLOR); }));
    return path;
}

std::string CompilerApp::_make_secondary_btn(const std::string& parent, const std::string& text,
                                             std::function<void()> command) {
    const std::string path = button_path(parent, "action");
    tk("button", path, "-text", text, "-background", BUTTON_COLOR, "-foreground", BUTTON_TEXT_COLOR,
       "-font", FONT_BUTTON, "-borderwidth", 0, "-relief", "flat", "-highlightthickness", 0,
       "-command", tk.command(std::move(command)));
    // Secondary buttons do not change under the pointer.
    set_hover_colours(tk, path, BUTTON_COLOR, BUTTON_TEXT_COLOR);
    return path;
}

std::string CompilerApp::_make_primary_btn(const std::string& parent, const std::string& text,
                                           std::function<void()> command) {
    const std::string path = button_path(parent, "primary");
    tk("button", path, "-text", text, "-background", BUTTON_COLOR, "-foreground", BUTTON_TEXT_COLOR,
       "-activebackground", BUTTON_HOVER_COLOR, "-font", FONT_BUTTON, "-borderwidth", 0, "-relief",
       "flat", "-highlightthickness", 0, "-padx", 20, "-pady", 8, "-command",
       tk.command(std::move(command)));
    set_hover_colours(tk, path, BUTTON_HOVER_COLOR, BUTTON_TEXT_COLOR);
    tk.bind(path, "<Enter>",
            tk.command([this, path] { tk(path, "configure", "-background", BUTTON_HOVER_COLOR); }));
    tk.bind(path, "<Leave>",
            tk.command([this, path] { tk(path, "configure", "-background", BUTTON_COLOR); }));
    return path;
}

widgets::ButtonMakers CompilerApp::button_makers() {
    return {
        [this](const std::string& parent, const std::string& text, std::function<void()> action) {
            return _make_secondary_btn(parent, text, std::move(action));
        },
        [this](const std::string& parent, std::function<void()> action) {
            return _make_clear_btn(parent, std::move(action));
        }};
}

namespace {
tk::Obj filter_list(const std::vector<FileFilter>& filters) {
    std::vector<tk::Obj> items;
    items.reserve(filters.size());
    for (const auto& [name, pattern] : filters)
        items.push_back(tk::Obj::list(std::vector<tk::Obj>{name, pattern}));
    return tk::Obj::list(items);
}
} // namespace

std::optional<std::string> CompilerApp::ask_open_file(const std::vector<FileFilter>& filters,
                                                      const std::string& title) {
    std::vector<tk::Obj> words{"tk_getOpenFile", "-parent", master};
    if (!filters.empty()) {
        words.push_back("-filetypes");
        words.push_back(filter_list(filters));
    }
    if (!title.empty()) {
        words.push_back("-title");
        words.push_back(title);
    }
    std::string chosen = tk.call(words).str();
    if (chosen.empty())
        return std::nullopt;
    return chosen;
}

std::vector<std::string> CompilerApp::ask_open_files(const std::string& title) {
    tk::Obj result =
        tk.call({"tk_getOpenFile", "-parent", master, "-multiple", 1, "-title", title});
    std::vector<std::string> files;
    tk::split_list(result.str(), files);
    return files;
}

void CompilerApp::append_to_log(const std::string& pane, const std::string& text) {
    if (on_ui_thread()) {
        widgets::append_log_line(tk, pane, text);
        return;
    }
    // Lines travel in batches: during a flood, one redraw per batch instead of per line, and no
    // task per line waiting in memory.
    ui_->post_line(pane, text, [this](const std::string& target, const std::string& lines) {
        widgets::append_log_lines(tk, target, lines);
    });
}

void CompilerApp::update_log(const std::string& text) {
    append_to_log(log, text);
}
void CompilerApp::_seal_log(const std::string& text) {
    append_to_log(seal_log, text);
}

} // namespace vantrel::app
