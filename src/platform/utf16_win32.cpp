#include "platform/utf16.hpp"

#include <climits>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace vantrel::platform {
namespace {

// MultiByteToWideChar and WideCharToMultiByte take an int length: longer texts go in pieces.
constexpr std::size_t piece = static_cast<std::size_t>(INT_MAX) / 4;

/// Appends `utf8` (at most `piece` bytes) to `wide`; without MB_ERR_INVALID_CHARS Windows puts
/// U+FFFD for what is no UTF-8 and keeps the rest.
void append_wide(std::wstring& wide, std::string_view utf8) {
    const int length = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
    if (n <= 0) {
        // Not expected of any Windows since Vista; still no reason to lose the ASCII.
        for (unsigned char c : utf8)
            wide += c < 0x80 ? static_cast<wchar_t>(c) : L'\xFFFD';
        return;
    }
    const std::size_t at = wide.size();
    wide.resize(at + static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data() + at, n);
}

/// Appends `utf16` (at most `piece` units) to `utf8`; an unpaired surrogate becomes U+FFFD.
void append_utf8(std::string& utf8, std::wstring_view utf16) {
    const int length = static_cast<int>(utf16.size());
    const int n =
        WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        for (wchar_t c : utf16)
            utf8 += c < 0x80 ? std::string(1, static_cast<char>(c)) : std::string("\xEF\xBF\xBD");
        return;
    }
    const std::size_t at = utf8.size();
    utf8.resize(at + static_cast<std::size_t>(n));
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, utf8.data() + at, n, nullptr, nullptr);
}

} // namespace

std::wstring widen(std::string_view utf8) {
    std::wstring wide;
    while (!utf8.empty()) {
        std::size_t take = utf8.size();
        if (take > piece) {
            // Cut before a character, not inside one: back over its continuation bytes.
            take = piece;
            for (int i = 0; i < 3 && (static_cast<unsigned char>(utf8[take]) & 0xC0) == 0x80; ++i)
                --take;
        }
        append_wide(wide, utf8.substr(0, take));
        utf8.remove_prefix(take);
    }
    return wide;
}

std::string narrow(std::wstring_view utf16) {
    std::string utf8;
    while (!utf16.empty()) {
        std::size_t take = utf16.size();
        if (take > piece) {
            take = piece;
            if (utf16[take - 1] >= 0xD800 && utf16[take - 1] <= 0xDBFF)
                --take; // keep a surrogate pair together
        }
        append_utf8(utf8, utf16.substr(0, take));
        utf16.remove_prefix(take);
    }
    return utf8;
}

} // namespace vantrel::platform
