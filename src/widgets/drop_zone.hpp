#pragma once
// The drop zone: a fixed-height framed area with an illustration and a path label that accepts
// a dropped file.

#include "tk/interp.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::widgets {

/// The defaults are the build page's script zone.
struct DropZoneLook {
    std::string placeholder;    ///< shown in grey while no file is chosen
    int wrap_length = 500;      ///< path label wrap width in pixels
    bool place_centred = false; ///< centre the inner frame with place (else grid cell 0,0)
    int image_pad_top = 6;
    int image_pad_bottom = 4;
    int label_pad_bottom = 6;
};

struct DropZone {
    std::string zone; ///< the outer frame, to be gridded or packed by the caller with -in
    std::string inner;
    std::string image_label; ///< empty when there is no illustration
    std::string path_label;

    /// The widgets that take drops: the zone, the inner frame and the path label.
    std::vector<std::string> targets() const { return {zone, inner, path_label}; }
};

/// What a drop target does. `drop` runs with a drop's data (a Tcl list of names) and the drop's
/// action is "copy". `hover`, when set, runs with true when a drag enters one of the targets
/// and with false when it leaves or drops there (a drag moving from one target of the group to
/// another leaves the first, then enters the second).
struct DropHandlers {
    std::function<void(const std::string& data)> drop;
    std::function<void(bool over)> hover;
};

/// Binds <<Drop>> (and, with a hover handler, <<DropEnter>> and <<DropLeave>>) on each of
/// `targets` to `handlers`; tkdnd raises them on X11 and macOS, our OLE drop target on Windows
/// (widgets/drop_target.hpp). The bindings carry no data in their script text. On X11, tkdnd
/// 2.6 delivers drops only to direct children of the toplevel, so the targets must be children
/// of "." (placed with -in where they are shown).
void bind_drop_targets(tk::Interp& tk, const std::vector<std::string>& targets,
                       DropHandlers handlers);

/// Registers `targets` as targets for dropped files (register_file_drop_target, tkdnd or OLE by
/// system). Call after the whole window is built: tkdnd maps the toplevel at once. Fails
/// silently.
void register_drop_targets(tk::Interp& tk, const std::vector<std::string>& targets);

/// Builds a zone named `name` (a child of "." such as ".script_zone"). tkdnd 2.6 on X11 delivers
/// a drop only to a direct child of the toplevel, so the zone, its inner frame and its labels
/// are all children of "." and the caller places the zone with `-in` its page. `image` is a
/// photo image name or nothing. Every drop on the zone, the inner frame or the path label runs
/// `on_drop` with the drop data (a Tcl list of file names); the illustration takes no drops.
/// Registration for drops is done by register_drop_targets once the window is built.
DropZone build_drop_zone(tk::Interp& tk, const std::string& name, const DropZoneLook& look,
                         const std::optional<std::string>& image,
                         std::function<void(const std::string&)> on_drop);

/// Registers the zone's targets() (see the vector form).
void register_drop_targets(tk::Interp& tk, const DropZone& zone);

/// Shows `path` in the label in the real-text colour, or the placeholder in grey when empty.
void show_drop_path(tk::Interp& tk, const DropZone& zone, const std::string& path,
                    const std::string& placeholder);

} // namespace vantrel::widgets
