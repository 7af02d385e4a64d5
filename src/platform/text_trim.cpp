#include "platform/text_trim.hpp"

#include <array>

namespace vantrel::platform {
namespace {

// UTF-8 encodings of the non-ASCII characters that Unicode counts as white space.
constexpr std::array<std::string_view, 19> UNICODE_SPACES = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81",
    "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86",
    "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};

bool ascii_space(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r') || (c >= 0x1C && c <= 0x1F);
}

// Length of the white-space character ending at `end`, or 0.
std::size_t space_before(std::string_view text, std::size_t end) {
    if (end == 0)
        return 0;
    if (ascii_space(static_cast<unsigned char>(text[end - 1])))
        return 1;
    auto ends_with = [&](std::string_view s) {
        return end >= s.size() && text.substr(end - s.size(), s.size()) == s;
    };
    for (std::string_view s : UNICODE_SPACES)
        if (ends_with(s))
            return s.size();
    return 0;
}

std::size_t space_after(std::string_view text, std::size_t start) {
    if (start >= text.size())
        return 0;
    if (ascii_space(static_cast<unsigned char>(text[start])))
        return 1;
    auto starts_with = [&](std::string_view s) { return text.substr(start, s.size()) == s; };
    for (std::string_view s : UNICODE_SPACES)
        if (starts_with(s))
            return s.size();
    return 0;
}

} // namespace

std::string trim_right(std::string_view text) {
    std::size_t end = text.size();
    while (std::size_t n = space_before(text, end))
        end -= n;
    return std::string(text.substr(0, end));
}

std::string trim(std::string_view text) {
    std::size_t start = 0;
    while (std::size_t n = space_after(text, start))
        start += n;
    return trim_right(text.substr(start));
}

} // namespace vantrel::platform
