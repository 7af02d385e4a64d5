#pragma once
// Text between C++ and Tcl. Inside Tcl, U+0000 is the two bytes C0 80 (Tcl's "modified UTF-8"):
// a raw NUL handed over would end the string there. Every string crossing into Tcl goes through
// to_tcl_text and every string coming out through from_tcl_text, so no character is lost.

#include <cstring>
#include <string>
#include <string_view>

namespace vantrel::tk {

/// `text` (UTF-8, NUL allowed) in Tcl's form: each NUL becomes C0 80, all else unchanged.
std::string to_tcl_text(std::string_view text);
/// The inverse: each C0 80 becomes NUL, all else unchanged.
std::string from_tcl_text(std::string_view tcl);

/// Whether to_tcl_text / from_tcl_text would change anything (the rare case; the common one
/// passes the bytes through untouched).
inline bool needs_tcl_form(std::string_view text) {
    return !text.empty() && std::memchr(text.data(), '\0', text.size()) != nullptr;
}
inline bool has_tcl_nul(std::string_view tcl) {
    return tcl.find("\xC0\x80") != std::string_view::npos;
}

/// A file name shown or typed in Tcl (a dialog's answer, a dropped name, an entry's text) as
/// the bytes the system names that file by: converted with Tcl's system encoding, the one its
/// own dialogs and `glob` decode names with. On Windows our file names are UTF-8 on both sides.
/// Any thread, once Tcl_FindExecutable has run.
std::string to_native(std::string_view text);
/// The inverse: a file name's bytes as text to show in Tcl.
std::string from_native(std::string_view native);

} // namespace vantrel::tk
