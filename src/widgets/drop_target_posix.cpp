// File drops through tkdnd (X11, macOS).

#include "widgets/drop_target.hpp"

namespace vantrel::widgets {
namespace {

// tkdnd 2.6 turns each %XX escape of a file URI into one character, so the UTF-8 bytes of "é"
// arrive as "Ã©". Decode runs of escapes as bytes, then in the system encoding: the escapes are
// the file name's own bytes, which to_native turns back into exactly those bytes.
constexpr const char* URN_UNQUOTE_FIX = R"tcl(
proc ::tkdnd::urn_unquote {url} {
    set result ""
    set start 0
    while {[regexp -start $start -indices {(?:%[0-9a-fA-F]{2})+} $url match]} {
        lassign $match first last
        append result [string range $url $start [expr {$first - 1}]]
        set hex [string map {% {}} [string range $url $first $last]]
        append result [encoding convertfrom [encoding system] [binary format H* $hex]]
        set start [expr {$last + 1}]
    }
    append result [string range $url $start end]
    return $result
}
)tcl";

} // namespace

bool setup_file_drops(Tcl_Interp* interp, std::string& error) {
    if (Tcl_EvalEx(interp, "package require tkdnd", -1, TCL_EVAL_GLOBAL) != TCL_OK ||
        Tcl_EvalEx(interp, URN_UNQUOTE_FIX, -1, TCL_EVAL_GLOBAL) != TCL_OK) {
        error = Tcl_GetStringResult(interp);
        return false;
    }
    return true;
}

void register_file_drop_target(tk::Interp& tk, const std::string& widget) {
    tk.try_call({"tkdnd::drop_target", "register", widget, "DND_Files"});
}

} // namespace vantrel::widgets
