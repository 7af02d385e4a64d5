#include "build/core/python_finder.hpp"

#include "platform/app_exec_link.hpp"
#include "platform/fs_path.hpp"
#include "platform/glob_paths.hpp"
#include "platform/host.hpp"
#include "platform/search_path.hpp"

#include <algorithm>
#include <functional>

namespace vantrel::build {

PythonSearch python_search(const std::vector<std::string>& patterns) {
    PythonSearch search;
    search.path_value = platform::search_path_value();
    search.path_separator = platform::path_list_separator();
    search.extensions = platform::executable_extensions();
    search.home = platform::home_folder();
    search.patterns = patterns;
    return search;
}

std::vector<std::string> python_candidates(const PythonSearch& search) {
    std::vector<std::string> candidates;
    for (const char* name : {"python", "python3"}) {
        std::string found = platform::find_on_path(name, search.path_value, search.path_separator,
                                                   search.extensions);
        if (!found.empty())
            candidates.push_back(found);
    }
    for (std::string pattern : search.patterns) {
        if (!pattern.empty() && pattern.front() == '~')
            pattern = search.home + pattern.substr(1);
        std::vector<std::string> matches = platform::glob_paths(pattern);
        std::sort(matches.begin(), matches.end(), std::greater<>());
        candidates.insert(candidates.end(), matches.begin(), matches.end());
    }
    return candidates;
}

std::string find_python(const PythonSearch& search) {
    for (const std::string& candidate : python_candidates(search)) {
        // A default Windows PATH holds an alias named python.exe that, when no Python came from
        // the Store, only prints where to get one; a Python installed off the PATH comes later.
        const std::optional<std::string> target =
            search.alias_target ? search.alias_target(candidate) : std::nullopt;
        if (target && platform::is_python_redirector(*target))
            continue;
        // C runtimes differ on an alias: a stat that reads the folder entry sees a file, one
        // that opens the path fails (an alias cannot be opened as a file). It starts all the same.
        if (target || platform::is_regular_file(candidate))
            return candidate;
    }
    return {};
}

} // namespace vantrel::build
