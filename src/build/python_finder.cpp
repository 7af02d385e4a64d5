#include "build/python_finder.hpp"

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
        if (platform::is_regular_file(candidate))
            return candidate;
    }
    return {};
}

} // namespace vantrel::build
