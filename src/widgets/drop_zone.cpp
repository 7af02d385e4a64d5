/*
 * Creates a drop zone's widgets as siblings, connects their drag events to C++ callbacks and
 * switches the path label between hint and file name. Building binds the events, while
 * registration as a desktop drop target is a separate, later step. Drop data goes from the %D
 * substitution through a Tcl command to the handler; the label stays as it is until show_drop_path
 * is called.
 */
#include "widgets/drop_zone.hpp"

#include "app/theme.hpp"
#include "widgets/drop_target.hpp"

namespace vantrel::widgets {

using namespace vantrel::app;

DropZone build_drop_zone(tk::Interp& tk, const std::string& name, const DropZoneLook& look,
                         const std::optional<std::string>& image,
                         std::function<void(const std::string&)> on_drop) {
    DropZone z;
    z.zone = name;
    z.inner = name + "_inner";
    z.path_label = name + "_path";
    tk("frame", z.zone, "-background", INPUT_BG_COLOR, "-highlightthickness", 1,
       "-highlightbackground", INPUT_BORDER_COLOR, "-highlightcolor", INPUT_BORDER_COLOR, "-height",
       DND_ZONE_HEIGHT);
    // With propagation on, the geometry manager would resize the frame to fit its content and the
    // height requested above would be lost.
    tk("grid", "propagate", z.zone, 0);
    tk("pack", "propagate", z.zone, 0);
    tk("frame", z.inner, "-background", INPUT_BG_COLOR);
    if (look.place_centred) {
        tk("place", z.inner, "-in", z.zone, "-relx", 0.5, "-rely", 0.5, "-anchor", "center");
    } else {
        tk("grid", z.inner, "-in", z.zone, "-row", 0, "-column", 0);
        // The weights give cell 0,0 all the spare space, and the inner frame, gridded without
        // -sticky, floats in the middle of it.
        tk("grid", "rowconfigure", z.zone, 0, "-weight", 1);
        tk("grid", "columnconfigure", z.zone, 0, "-weight", 1);
    }
    if (image) {
        z.image_label = name + "_image";
        tk("label", z.image_label, "-image", *image, "-background", INPUT_BG_COLOR, "-borderwidth",
           0);
        tk("pack", z.image_label, "-in", z.inner, "-pady",
           tk::Obj::list(std::vector<tk::Obj>{look.image_pad_top, look.image_pad_bottom}));
    }
    tk("label", z.path_label, "-text", look.placeholder, "-foreground", PLACEHOLDER_COLOR,
       "-background", INPUT_BG_COLOR, "-font", FONT_ENTRY, "-wraplength", look.wrap_length,
       "-justify", "center");
    tk("pack", z.path_label, "-in", z.inner, "-pady",
       tk::Obj::list(std::vector<tk::Obj>{0, look.label_pad_bottom}));
    // Raise the children above the zone in stacking order: they are its siblings, not its
    // descendants, and a later-created sibling is drawn on top.
    for (const std::string& w : {z.inner, z.image_label, z.path_label})
        if (!w.empty())
            tk("raise", w);

    // The empty hover handler means that only <<Drop>> gets bound for a zone built here.
    bind_drop_targets(tk, z.targets(), {std::move(on_drop), {}});
    return z;
}

// All targets share one Tcl command per event. The drop callback takes over handlers.drop but
// copies handlers.hover, because the test and the enter and leave commands further down still read
// it.
void bind_drop_targets(tk::Interp& tk, const std::vector<std::string>& targets,
                       DropHandlers handlers) {
    // tkdnd takes a <<Drop>> handler's result as the drop's action.
    const std::string drop = tk.command(tk::Callback(
        [on_drop = std::move(handlers.drop), hover = handlers.hover](const tk::Args& args) {
            // Back to normal first: a drop ends the drag without a <<DropLeave>>.
            if (hover)
                hover(false);
            // A call without arguments skips the handler but still answers "copy".
            if (!args.empty())
                on_drop(args[0]);
            return std::string("copy");
        }));
    // %D arrives as a single argument holding the whole list, so two dropped files are both in
    // args[0], not in args[0] and args[1].
    for (const std::string& w : targets)
        tk.bind(w, "<<Drop>>", drop, {"%D"});
    if (!handlers.hover)
        return;
    // tkdnd stores <<DropEnter>>'s result as the action too: answer it the same way.
    const std::string enter = tk.command(tk::Callback([hover = handlers.hover](const tk::Args&) {
        hover(true);
        return std::string("copy");
    }));
    // This is the last use of handlers.hover, so it can be moved; creating this command before the
    // enter command would leave that one with a moved-from function.
    const std::string leave =
        tk.command(std::function<void()>([hover = std::move(handlers.hover)] { hover(false); }));
    for (const std::string& w : targets) {
        tk.bind(w, "<<DropEnter>>", enter);
        tk.bind(w, "<<DropLeave>>", leave);
    }
}

void register_drop_targets(tk::Interp& tk, const std::vector<std::string>& targets) {
    for (const std::string& w : targets)
        register_file_drop_target(tk, w);
}

void register_drop_targets(tk::Interp& tk, const DropZone& zone) {
    register_drop_targets(tk, zone.targets());
}

void show_drop_path(tk::Interp& tk, const DropZone& zone, const std::string& path,
                    const std::string& placeholder) {
    // Both branches set the colour along with the text, so clearing a chosen file also brings the
    // grey back.
    if (path.empty())
        tk(zone.path_label, "configure", "-text", placeholder, "-foreground", PLACEHOLDER_COLOR);
    else
        tk(zone.path_label, "configure", "-text", path, "-foreground", INPUT_TEXT_COLOR);
}

} // namespace vantrel::widgets
