/*
 * Converts text between C++ strings and Tcl's form byte by byte, and file names between UTF-8 and
 * the system encoding. Outside Windows, the file name functions build on the text pair: to_native
 * rewrites NULs before Tcl reads the text, and from_native restores them afterwards. On Windows
 * both return their input unchanged.
 */
#include "tk/text.hpp"

#include <tcl.h>

namespace vantrel::tk {

std::string to_tcl_text(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (c == '\0')
            out += "\xC0\x80";
        else
            out += c;
    }
    return out;
}

std::string from_tcl_text(std::string_view tcl) {
    std::string out;
    out.reserve(tcl.size());
    for (std::size_t i = 0; i < tcl.size(); ++i) {
        // The bounds test lets a C0 in last place be copied as it is. The bytes 61 C0 80 62 come
        // out as 61 00 62.
        if (tcl[i] == '\xC0' && i + 1 < tcl.size() && tcl[i + 1] == '\x80') {
            out += '\0';
            ++i;
        } else {
            out += tcl[i];
        }
    }
    return out;
}

namespace {
/// Tcl_DString with its memory owned here.
struct DString {
    Tcl_DString ds;
    DString() { Tcl_DStringInit(&ds); }
    ~DString() { Tcl_DStringFree(&ds); }
    // A Tcl_DString may point into its own inline buffer, so a member-wise copy would point into
    // the original.
    DString(const DString&) = delete;
    DString& operator=(const DString&) = delete;
    std::string str() const {
        return std::string(Tcl_DStringValue(&ds), static_cast<std::size_t>(Tcl_DStringLength(&ds)));
    }
};
} // namespace

std::string to_native(std::string_view text) {
#ifdef _WIN32
    return std::string(text);
#else
    const std::string tcl = to_tcl_text(text);
    DString out;
    Tcl_UtfToExternalDString(nullptr, tcl.data(), static_cast<int>(tcl.size()), &out.ds);
    return out.str();
#endif
}

std::string from_native(std::string_view native) {
#ifdef _WIN32
    return std::string(native);
#else
    DString out;
    Tcl_ExternalToUtfDString(nullptr, native.data(), static_cast<int>(native.size()), &out.ds);
    return from_tcl_text(out.str());
#endif
}

} // namespace vantrel::tk
