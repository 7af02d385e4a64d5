// The build page: its form, the script input, progress and log.

#include "app/compiler_app.hpp"
#include "app/theme.hpp"
#include "platform/host.hpp"
#include "tk/text.hpp"
#include "widgets/form.hpp"
#include "widgets/log_pane.hpp"

namespace vantrel::app {

using widgets::pad;

void CompilerApp::build_compiler_tab() {
    const std::string& tab = tab_compiler;
    const std::string form = tab + ".form";
    tk("frame", form, "-background", BG_COLOR);
    tk("pack", form, "-fill", "x", "-padx", 60, "-pady", 10);
    tk("grid", "columnconfigure", form, 1, "-weight", 1);

    // Row 0: the script.
    tk("label", form + ".script_label", "-text", "Python Script", "-background", BG_COLOR,
       "-foreground", LABEL_COLOR, "-font", FONT_LABEL);
    tk("grid", form + ".script_label", "-row", 0, "-column", 0, "-sticky", "nw", "-pady",
       pad(8, 0));

    script_input_.build(tk, ".script_zone", form + ".script_buttons",
                        {.placeholder = PLACEHOLDER_SCRIPT_TEXT}, drop_zone_image(), ".py",
                        button_makers(),
                        {[this](const std::string& data) { handle_drop(data); },
                         [this] { select_script(); }, [this] { clear_script(); }});
    script_path_label = script_input_.zone().path_label;
    tk("grid", script_input_.zone().zone, "-in", form, "-row", 0, "-column", 1, "-sticky", "ew",
       "-padx", 10, "-pady", 5);
    tk("grid", script_input_.buttons(), "-row", 0, "-column", 2, "-sticky", "n", "-pady",
       pad(8, 0));

    // Rows 1 and 2: the icon and the data files.
    build_icon_and_data_rows(form);

    const char* compile_text = host.system == platform::WINDOWS  ? "Compile"
                               : host.system == platform::DARWIN ? "Generate .app"
                                                                 : "Generate Binary";
    compile_button = _make_primary_btn(tab, compile_text, [this] { compile_thread(); });
    tk("pack", compile_button, "-pady", 18);

    const std::string progress_frame = tab + ".progress";
    tk("frame", progress_frame, "-background", BG_COLOR);
    tk("pack", progress_frame, "-fill", "x", "-padx", 50, "-pady", pad(0, 4));
    progress_label = progress_frame + ".label";
    tk("label", progress_label, "-text", "", "-background", BG_COLOR, "-foreground", LABEL_COLOR,
       "-font", FONT_SMALL, "-anchor", "w");
    tk("pack", progress_label, "-fill", "x", "-anchor", "w");
    progress_var = "::vantrel::progress";
    tk.set_var(progress_var, 0.0);
    progress_bar = progress_frame + ".bar";
    tk("ttk::progressbar", progress_bar, "-mode", "determinate", "-maximum", 100, "-variable",
       progress_var, "-style", "Vantrel.Horizontal.TProgressbar");
    tk("pack", progress_bar, "-fill", "x");

    // The footer claims its line at the bottom before the log takes what is left: when the
    // window is shorter than the page wants, the log gives up lines, not the footer.
    tk("label", tab + ".footer", "-text", FOOTER_MESSAGE, "-background", BG_COLOR, "-foreground",
       FOOTER_COLOR, "-font", FONT_SMALL);
    tk("pack", tab + ".footer", "-side", "bottom", "-pady", pad(0, 6));

    log = tab + ".log";
    widgets::build_log_pane(tk, log, INITIAL_LOG_MESSAGE);
    tk("pack", log, "-fill", "both", "-expand", 1, "-padx", 50, "-pady", pad(4, 6));
}

void CompilerApp::handle_drop(const std::string& data) {
    if (auto name = script_input_.accepted(data)) {
        _set_script_path(tk::to_native(*name));
        update_log("Script dropped: " + *name);
    }
}

void CompilerApp::select_script() {
    if (auto name = ask_open_file({{"Python Files", "*.py"}}))
        _set_script_path(tk::to_native(*name));
}

void CompilerApp::_set_script_path(const std::string& path) {
    _current_script_path = path;
    script_input_.show(tk::from_native(path));
}

void CompilerApp::clear_script() {
    _current_script_path.clear();
    script_input_.show("");
}

void CompilerApp::_set_progress(double value, const std::string& label) {
    post_to_ui([this, value] { tk.set_var(progress_var, value); });
    if (!label.empty())
        post_to_ui([this, label] { tk(progress_label, "configure", "-text", label); });
}

void CompilerApp::_reset_progress() {
    post_to_ui([this] { tk.set_var(progress_var, 0.0); });
    post_to_ui([this] { tk(progress_label, "configure", "-text", ""); });
}

} // namespace vantrel::app
