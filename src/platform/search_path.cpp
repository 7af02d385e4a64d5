/*
 * Finds a program by walking a PATH-style string from left to right. find_on_path builds the
 * candidate file names once, tries them in the folders is_absolute_path_entry accepts, and returns
 * the first executable as an absolute path, or an empty string.
 */
#include "platform/search_path.hpp"

#include "platform/ascii.hpp"
#include "platform/fs_path.hpp"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace vantrel::platform {

std::string search_path_value() {
    return search_path_value(default_search_path());
}

bool is_absolute_path_entry(const std::string& entry, bool windows_rules) {
    if (!windows_rules)
        return !entry.empty() && entry.front() == '/';
    const auto separator = [&](std::size_t i) {
        return i < entry.size() && (entry[i] == '\\' || entry[i] == '/');
    };
    // "\\server\share" passes; "\tools" does not, as it depends on the current drive.
    if (separator(0))
        return separator(1);
    // "C:\bin" passes; "C:bin" does not, being relative to that drive's current folder.
    return entry.size() >= 3 && (fold(entry[0]) >= 'a' && fold(entry[0]) <= 'z') &&
           entry[1] == ':' && separator(2);
}

std::string find_on_path(const std::string& name, const std::string& path_value, char separator,
                         const std::vector<std::string>& extensions) {
    if (name.empty())
        return {};
    std::vector<std::string> names;
    // With ".exe" and ".bat", "tool.exe" is tried as it stands, but "tool" becomes "tool.exe",
    // then "tool.bat".
    bool has_extension = std::any_of(extensions.begin(), extensions.end(), [&](auto& ext) {
        return !ext.empty() && ends_with_ignoring_case(name, ext);
    });
    if (extensions.empty() || has_extension) {
        names.push_back(name);
    } else {
        for (const std::string& ext : extensions)
            names.push_back(name + ext);
    }

    std::size_t start = 0;
    // The last entry sets start to size + 1, which ends the loop.
    while (start <= path_value.size()) {
        std::size_t end = path_value.find(separator, start);
        if (end == std::string::npos)
            end = path_value.size();
        std::string folder = path_value.substr(start, end - start);
        start = end + 1;
        // The size check stops a lone quote from counting as both ends.
        if (separator == ';' && folder.size() >= 2 && folder.front() == '"' && folder.back() == '"')
            folder = folder.substr(1, folder.size() - 2);
        // An entry that is empty or relative would search the current folder (or drive), which
        // anyone who can write there fills: a downloaded folder, a share, a project checkout.
        if (!is_absolute_path_entry(folder, fs::path::preferred_separator == '\\'))
            continue;
        // Folder order outranks extension order: a later extension here beats an earlier one
        // further on.
        for (const std::string& candidate : names) {
            fs::path path = to_path(folder) / to_path(candidate);
            if (!is_executable_file(from_path(path)))
                continue;
            return from_path(absolute_path(path));
        }
    }
    return {};
}

} // namespace vantrel::platform
