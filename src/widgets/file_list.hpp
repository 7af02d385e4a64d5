#pragma once
// A bordered list of file and folder names that takes drops: the build page's data files.

#include "tk/interp.hpp"
#include "widgets/drop_zone.hpp"

#include <functional>
#include <string>
#include <vector>

namespace vantrel::widgets {

struct FileList {
    std::string frame;   ///< the bordered frame, to be placed by the caller with -in
    std::string listbox; ///< packed -in the frame

    /// The widgets that take drops: the frame (its border and padding) and the list.
    std::vector<std::string> targets() const { return {frame, listbox}; }
};

/// Builds the frame `name` and its list `name + "_list"`, both children of "." (see
/// bind_drop_targets: a list nested in a notebook page never gets a drop), with the list raised
/// above the frame. Every drop on either runs `on_drop` with the drop data (a Tcl list of
/// names); while a drag is over them the border shows the accent colour (show_drag_over).
/// Registration for drops is done by register_drop_targets once the window is built.
FileList build_file_list(tk::Interp& tk, const std::string& name,
                         std::function<void(const std::string& data)> on_drop);

/// Draws the border that says a drop will be taken (`over`), or the normal one. The list keeps
/// its size and place either way.
void show_drag_over(tk::Interp& tk, const FileList& list, bool over);

/// Registers the list's targets() for file drops (see the vector form).
void register_drop_targets(tk::Interp& tk, const FileList& list);

} // namespace vantrel::widgets
