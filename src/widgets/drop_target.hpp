#pragma once
// Files dropped onto a widget from the desktop: tkdnd on X11 and macOS, our own OLE drop target
// on Windows (tkdnd's Windows library is not built here). The pages see one interface: a drop
// runs the widget's <<Drop>> binding with %D the dropped names as one Tcl list.

#include "tk/interp.hpp"

#include <tcl.h>

#include <string>

namespace vantrel::widgets {

/// Prepares the process and `interp` for drops: loads tkdnd (and mends its URI decoding, so a
/// dropped "é" arrives as "é"), or on Windows initialises OLE on this thread. Call once, on the
/// UI thread, after Tk_Init. false, with the reason in `error`, when drops cannot be had.
bool setup_file_drops(Tcl_Interp* interp, std::string& error);

/// Makes `widget` a target for dropped files: a drop runs its <<Drop>> binding at global level
/// with %D replaced by the names (a Tcl list, as one list element), as tkdnd does; the
/// binding's result ("copy") is the action. A drag of files entering and leaving it runs its
/// <<DropEnter>> and <<DropLeave>> bindings. tkdnd maps the toplevel at once: call once the
/// window is built. Fails silently (the window still works without drops). UI thread only.
void register_file_drop_target(tk::Interp& tk, const std::string& widget);

} // namespace vantrel::widgets
