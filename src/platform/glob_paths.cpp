#include "platform/glob_paths.hpp"

#include "platform/fs_path.hpp"
#include "platform/host.hpp"

#include <filesystem>

namespace fs = std::filesystem;

namespace vantrel::platform {
namespace {

/// `*` matches any run of characters, everything else itself. Iterative with one backtrack
/// point: the last star seen is the only one worth retrying.
bool wildcard_match(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t star = std::string_view::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (p < pattern.size() && pattern[p] == name[n]) {
            ++p;
            ++n;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

bool component_matches(const std::string& pattern_key, const std::string& name) {
    if (!name.empty() && name.front() == '.' && pattern_key.front() != '.')
        return false;
    return wildcard_match(pattern_key, file_name_key(name));
}

std::vector<fs::path> expand(const std::vector<fs::path>& folders, const std::string& pattern) {
    std::string key = file_name_key(pattern);
    std::vector<fs::path> matches;
    for (const fs::path& folder : folders) {
        std::error_code ec;
        fs::directory_iterator it(folder.empty() ? fs::path(".") : folder, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
            fs::path name = it->path().filename();
            if (component_matches(key, from_path(name)))
                matches.push_back(folder / name);
        }
    }
    return matches;
}

} // namespace

std::vector<std::string> glob_paths(const std::string& pattern) {
    if (pattern.empty())
        return {};
    fs::path whole = to_path(pattern);
    std::vector<fs::path> found{whole.root_path()};
    for (const fs::path& part : whole.relative_path()) {
        std::string component = from_path(part);
        if (component.empty())
            continue; // after a trailing separator
        if (component.find('*') == std::string::npos) {
            for (fs::path& path : found)
                path /= part;
        } else {
            found = expand(found, component);
        }
        if (found.empty())
            break;
    }

    std::vector<std::string> result;
    for (fs::path& path : found) {
        std::error_code ec;
        if (fs::exists(path, ec))
            result.push_back(from_path(path.make_preferred()));
    }
    return result;
}

} // namespace vantrel::platform
