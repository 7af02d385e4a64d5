#pragma once
// Path strings <-> std::filesystem::path. On POSIX a path string is the file name's own bytes,
// passed as they are (tk::to_native makes them from what Tcl shows); on Windows it is UTF-8, as
// a path built from std::string would go through the ANSI code page instead.

#include <filesystem>
#include <string>
#include <system_error>

namespace vantrel::platform {

inline std::filesystem::path to_path(const std::string& utf8) {
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string from_path(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

/// `path` made absolute against our working folder, as std::filesystem::absolute does, or
/// `path` itself when that fails. Where '\' separates, a path that begins with two separators (a
/// network path "\\server\share\x", or "\\?\...") is kept as it is: it is absolute already, and
/// libstdc++ on Windows takes it for a folder on the current drive ("Z:\server\share\x").
inline std::filesystem::path absolute_path(const std::filesystem::path& path) {
    constexpr auto preferred = std::filesystem::path::preferred_separator;
    const auto& text = path.native();
    // Where '/' is the preferred separator this tests it twice; on Windows the two differ.
    // NOLINTNEXTLINE(misc-redundant-expression)
    const auto separator = [](auto c) { return c == '/' || c == preferred; };
    if (preferred == '\\' && text.size() >= 2 && separator(text[0]) && separator(text[1]))
        return path;
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute;
}

/// Whether `utf8` names an existing file-system entry (an empty path does not).
inline bool path_exists(const std::string& utf8) {
    if (utf8.empty())
        return false;
    std::error_code ec;
    return std::filesystem::exists(to_path(utf8), ec);
}

inline bool is_regular_file(const std::string& utf8) {
    std::error_code ec;
    return !utf8.empty() && std::filesystem::is_regular_file(to_path(utf8), ec);
}

inline bool is_directory(const std::string& utf8) {
    std::error_code ec;
    return !utf8.empty() && std::filesystem::is_directory(to_path(utf8), ec);
}

} // namespace vantrel::platform
