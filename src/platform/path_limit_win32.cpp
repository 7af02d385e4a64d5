#include "platform/path_limit.hpp"

#include "platform/refused_run.hpp"
#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"

namespace vantrel::platform {
namespace {

bool is_separator(wchar_t c) {
    return c == L'\\' || c == L'/';
}

/// A wide string from a call that reports the length it needs (GetFullPathNameW,
/// GetShortPathNameW); "" when the call fails, its reason in GetLastError.
template <typename Call> std::wstring sized_text(Call call) {
    DWORD needed = call(nullptr, 0);
    for (int attempt = 0; needed != 0 && attempt < 3; ++attempt) {
        std::wstring text(needed, L'\0');
        const DWORD got = call(text.data(), needed);
        if (got == 0)
            break;
        if (got < needed) {
            text.resize(got);
            return text;
        }
        needed = got; // the path changed between the two calls
    }
    return {};
}

/// The short (8.3) name of `path`, "" when there is none (GetLastError says why). The path is
/// made whole first ('/' to '\', no "." or ".."; GetFullPathNameW takes any length) and asked
/// for with the "\\?\" prefix, without which GetShortPathNameW stops at MAX_PATH.
std::wstring short_name(const std::wstring& path) {
    const std::wstring full = sized_text([&](wchar_t* buffer, DWORD size) {
        return GetFullPathNameW(path.c_str(), size, buffer, nullptr);
    });
    if (full.empty())
        return {};
    const bool prefixed = full.size() >= 4 && is_separator(full[0]) && is_separator(full[1]) &&
                          (full[2] == L'?' || full[2] == L'.') && is_separator(full[3]);
    const bool network =
        !prefixed && full.size() >= 2 && is_separator(full[0]) && is_separator(full[1]);
    const std::wstring asked = prefixed  ? full
                               : network ? L"\\\\?\\UNC\\" + full.substr(2)
                                         : L"\\\\?\\" + full;
    std::wstring shorter = sized_text([&](wchar_t* buffer, DWORD size) {
        return GetShortPathNameW(asked.c_str(), buffer, size);
    });
    if (shorter.empty() || prefixed)
        return shorter;
    // Back to the form the caller wrote: the prefix was only for the length.
    if (network)
        return shorter.size() > 8 ? L"\\\\" + shorter.substr(8) : std::wstring();
    return shorter.size() > 4 ? shorter.substr(4) : std::wstring();
}

bool ends_with_separator(const std::string& path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

} // namespace

std::optional<std::string> path_within(const std::string& path, std::size_t limit) {
    const std::wstring wide = widen(path);
    if (wide.size() < limit)
        return path;
    const std::wstring shorter = short_name(wide);
    if (shorter.empty())
        return std::nullopt;
    if (shorter.size() >= limit) {
        SetLastError(ERROR_FILENAME_EXCED_RANGE);
        return std::nullopt;
    }
    return narrow(shorter);
}

std::string child_working_folder(const std::string& folder) {
    if (folder.empty())
        return folder;
    // The current folder is kept with a '\' at its end and a NUL after it.
    const std::size_t limit = ends_with_separator(folder) ? MAX_PATH : MAX_PATH - 1;
    if (auto fitting = path_within(folder, limit))
        return *fitting;
    const DWORD error = GetLastError();
    // A folder that is not there is no matter of length: say what the system says.
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        throw_windows_error(error, folder);
    throw RefusedRun("Cannot run anything in the folder " + folder +
                     ": its path is longer than the 260 characters Windows lets a program work "
                     "in, and its drive keeps no short (8.3) names to reach it by. Move the "
                     "files to a folder with a shorter path. Nothing was run.");
}

std::string child_program(const std::string& program) {
    if (auto fitting = path_within(program, MAX_PATH))
        return *fitting;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
        throw_windows_error(error, program);
    throw RefusedRun("Cannot start " + program +
                     ": its path is longer than the 260 characters Windows starts a program "
                     "from, and its drive keeps no short (8.3) names to reach it by. Move it to "
                     "a folder with a shorter path. Nothing was run.");
}

} // namespace vantrel::platform
