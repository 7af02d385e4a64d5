// The icon and data-file rows of the build form.

#include "app/compiler_app.hpp"
#include "app/theme.hpp"
#include "build/core/icon_types.hpp"
#include "widgets/drop_list.hpp"
#include "widgets/form.hpp"
#include "widgets/placeholder_entry.hpp"

#include <algorithm>

namespace vantrel::app {

using widgets::field_label;
using widgets::pad;

void CompilerApp::build_icon_and_data_rows(const std::string& form) {
    // Row 1: the icon.
    field_label(tk, form + ".icon_label", "Icon File");
    tk("grid", form + ".icon_label", "-row", 1, "-column", 0, "-sticky", "w");

    icon_box = std::make_unique<widgets::PlaceholderEntry>(tk, form + ".icon_box",
                                                           PLACEHOLDER_ICON_TEXT, PLACEHOLDER_COLOR,
                                                           widgets::input_entry_options());
    tk("grid", icon_box->path, "-row", 1, "-column", 1, "-sticky", "ew", "-padx", 10, "-pady", 5);

    const std::string icon_buttons = form + ".icon_buttons";
    tk("frame", icon_buttons, "-background", BG_COLOR);
    tk("grid", icon_buttons, "-row", 1, "-column", 2);
    tk("pack", _make_secondary_btn(icon_buttons, "Browse", [this] { select_icon(); }), "-side",
       "left");
    const std::string icon_clear = _make_clear_btn(icon_buttons, [this] { icon_box->reset(); });
    tk("pack", icon_clear, "-side", "left", "-padx", pad(4, 0));

    // Row 2: the extra data files.
    field_label(tk, form + ".data_label", "Extra Data Files");
    tk("grid", form + ".data_label", "-row", 2, "-column", 0, "-sticky", "nw", "-pady", pad(8, 0));

    // A child of "." placed in the form: tkdnd never delivers a drop to a list nested in the
    // notebook's page.
    data_list_ = widgets::build_file_list(
        tk, ".data_files", [this](const std::string& data) { handle_data_drop(data); });
    data_listbox = data_list_.listbox;
    tk("grid", data_list_.frame, "-in", form, "-row", 2, "-column", 1, "-sticky", "ew", "-padx", 10,
       "-pady", 5);
    clear_data_files();

    const std::string data_buttons = form + ".data_buttons";
    tk("frame", data_buttons, "-background", BG_COLOR);
    tk("grid", data_buttons, "-row", 2, "-column", 2, "-sticky", "n", "-pady", pad(8, 0));
    const std::string add = _make_secondary_btn(data_buttons, "Add", [this] { select_data(); });
    tk("pack", add, "-fill", "x");
    tk("pack", _make_clear_btn(data_buttons, [this] { clear_data_files(); }), "-fill", "x", "-pady",
       pad(4, 0));
    widgets::tab_between(tk, icon_clear, data_listbox, add);
}

void CompilerApp::select_icon() {
    // The entry holds text; build_request converts it once.
    if (auto name = ask_open_file(build::icon_dialog_filters(host.system)))
        icon_box->set_value(*name);
}

void CompilerApp::select_data() {
    add_data_files(ask_open_files("Select data files to bundle"));
}

void CompilerApp::handle_data_drop(const std::string& data) {
    add_data_files(widgets::dropped_files(data));
}

void CompilerApp::add_data_files(const std::vector<std::string>& names) {
    if (names.empty())
        return;
    std::vector<std::string> listed = listed_data_files();
    if (listed.empty()) {
        tk(data_listbox, "delete", 0, "end");
        tk(data_listbox, "configure", "-foreground", INPUT_TEXT_COLOR);
    }
    // Exact text: the same file reached by two spellings is the person's choice to make.
    for (const std::string& name : names) {
        if (std::find(listed.begin(), listed.end(), name) != listed.end())
            continue;
        tk(data_listbox, "insert", "end", name);
        listed.push_back(name);
    }
}

std::vector<std::string> CompilerApp::listed_data_files() {
    std::vector<std::string> listed;
    if (data_listbox.empty())
        return listed;
    tk::split_list(tk(data_listbox, "get", 0, "end").str(), listed);
    // The list holds the placeholder alone while it holds no file.
    if (listed.size() == 1 && listed.front() == PLACEHOLDER_DATA_TEXT)
        listed.clear();
    return listed;
}

void CompilerApp::clear_data_files() {
    tk(data_listbox, "delete", 0, "end");
    tk(data_listbox, "insert", "end", PLACEHOLDER_DATA_TEXT);
    tk(data_listbox, "configure", "-foreground", PLACEHOLDER_COLOR);
}

} // namespace vantrel::app
