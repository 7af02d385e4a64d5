#include "widgets/file_list.hpp"

#include "app/theme.hpp"

#include <utility>

namespace vantrel::widgets {

using namespace vantrel::app;

namespace {
// The list sits this far inside the frame's outer edge; a thicker border takes its room from
// the padding, so nothing around the list moves while a drag is over it.
constexpr int LIST_INSET = 5;
} // namespace

FileList build_file_list(tk::Interp& tk, const std::string& name,
                         std::function<void(const std::string& data)> on_drop) {
    FileList list{name, name + "_list"};
    tk("frame", list.frame, "-background", INPUT_BG_COLOR);
    tk("listbox", list.listbox, "-background", INPUT_BG_COLOR, "-foreground", INPUT_TEXT_COLOR,
       "-font", FONT_ENTRY, "-selectbackground", LIST_SELECT_COLOR, "-selectforeground",
       INPUT_TEXT_COLOR, "-borderwidth", 0, "-highlightthickness", 0, "-height", 4, "-activestyle",
       "none");
    tk("pack", list.listbox, "-in", list.frame, "-fill", "both", "-expand", 1);
    // Both are siblings of the page they are shown in, not its descendants: a sibling is drawn
    // above the page only when it is higher in stacking order, whenever it was created.
    tk("raise", list.frame);
    tk("raise", list.listbox);
    show_drag_over(tk, list, false);
    bind_drop_targets(tk, list.targets(), {std::move(on_drop), [&tk, list](bool over) {
                                               show_drag_over(tk, list, over);
                                           }});
    return list;
}

void show_drag_over(tk::Interp& tk, const FileList& list, bool over) {
    const int border = over ? DROP_TARGET_BORDER : 1;
    const char* colour = over ? DROP_TARGET_BORDER_COLOR : INPUT_BORDER_COLOR;
    // tkdnd gives the target the focus on entering, and a focused frame draws -highlightcolor.
    tk(list.frame, "configure", "-highlightthickness", border, "-highlightbackground", colour,
       "-highlightcolor", colour);
    tk("pack", "configure", list.listbox, "-padx", LIST_INSET - border, "-pady",
       LIST_INSET - border);
}

void register_drop_targets(tk::Interp& tk, const FileList& list) {
    register_drop_targets(tk, list.targets());
}

} // namespace vantrel::widgets
