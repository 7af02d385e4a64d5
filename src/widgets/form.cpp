#include "widgets/form.hpp"

#include "app/theme.hpp"

namespace vantrel::widgets {

using namespace vantrel::app;

tk::Obj pad(int before, int after) {
    return tk::Obj::list(std::vector<tk::Obj>{before, after});
}

void field_label(tk::Interp& tk, const std::string& path, const std::string& text) {
    tk("label", path, "-text", text, "-background", BG_COLOR, "-foreground", LABEL_COLOR, "-font",
       FONT_LABEL);
}

std::vector<tk::Obj> input_entry_options() {
    return {"-background",
            INPUT_BG_COLOR,
            "-foreground",
            INPUT_TEXT_COLOR,
            "-font",
            FONT_ENTRY,
            "-borderwidth",
            0,
            "-highlightthickness",
            1,
            "-highlightbackground",
            INPUT_BORDER_COLOR,
            "-insertbackground",
            INPUT_TEXT_COLOR};
}

void tab_between(tk::Interp& tk, const std::string& before, const std::string& widget,
                 const std::string& after) {
    tk(widget, "configure", "-takefocus", 0);
    // tk::TabToWindow is what Tk's own <Tab> binding moves the focus with (it also tells an
    // entry to select its text).
    auto go_to = [&tk](const std::string& target) {
        return tk.command(std::function<void()>([&tk, target] { tk("tk::TabToWindow", target); }));
    };
    // <<PrevWindow>> is Shift-Tab (and ISO_Left_Tab on X11), as the "all" binding uses it.
    tk.bind_final(before, "<Tab>", go_to(widget));
    tk.bind_final(widget, "<Tab>", go_to(after));
    tk.bind_final(widget, "<<PrevWindow>>", go_to(before));
    tk.bind_final(after, "<<PrevWindow>>", go_to(widget));
}

} // namespace vantrel::widgets
