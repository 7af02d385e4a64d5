#include "tk/text.hpp"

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
        if (tcl[i] == '\xC0' && i + 1 < tcl.size() && tcl[i + 1] == '\x80') {
            out += '\0';
            ++i;
        } else {
            out += tcl[i];
        }
    }
    return out;
}

} // namespace vantrel::tk
