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

} // namespace vantrel::tk
