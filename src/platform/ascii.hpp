#pragma once
// The one case rule for keywords, extensions, encoding names and PATHEXT entries: ASCII
// letters fold, every other byte is itself. No locale takes part (under tr_TR, std::tolower
// leaves 'I' as it is, since its lower case there is the dotless i).

#include <algorithm>
#include <string>
#include <string_view>

namespace vantrel::platform {

/// `c` in lower case when it is an ASCII capital letter, else `c` unchanged.
constexpr char fold(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

/// `text` with its ASCII capitals folded (other bytes, UTF-8 included, unchanged).
inline std::string fold(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = fold(c);
    return out;
}

constexpr bool equal_ignoring_case(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return fold(x) == fold(y); });
}

constexpr bool ends_with_ignoring_case(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() &&
           equal_ignoring_case(text.substr(text.size() - suffix.size()), suffix);
}

constexpr bool contains_ignoring_case(std::string_view haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char x, char y) { return fold(x) == fold(y); }) != haystack.end();
}

} // namespace vantrel::platform
