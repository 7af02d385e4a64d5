#include "build/core/python_finder.hpp"

#include "platform/app_exec_link.hpp"
#include "platform/fs_path.hpp"
#include "platform/glob_paths.hpp"
#include "platform/host.hpp"
#include "platform/search_path.hpp"

#include <algorithm>
#include <functional>

namespace vantrel::build {

namespace {

std::vector<std::string> on_search_path(const PythonSearch& search) {
    std::vector<std::string> found;
    for (const char* name : {"python", "python3"}) {
        std::string path = platform::find_on_path(name, search.path_value, search.path_separator,
                                                  search.extensions);
        if (!path.empty())
            found.push_back(path);
    }
    return found;
}

std::vector<std::string> from_patterns(const PythonSearch& search) {
    std::vector<std::string> found;
    for (std::string pattern : search.patterns) {
        if (!pattern.empty() && pattern.front() == '~')
            pattern = search.home + pattern.substr(1);
        std::vector<std::string> matches = platform::glob_paths(pattern);
        std::sort(matches.begin(), matches.end(), std::greater<>());
        found.insert(found.end(), matches.begin(), matches.end());
    }
    return found;
}

bool is_interpreter(const std::string& candidate, const PythonSearch& search) {
    // A default Windows PATH holds an alias named python.exe that, when no Python came from
    // the Store, only prints where to get one; a Python installed off the PATH comes later.
    const std::optional<std::string> target =
        search.alias_target ? search.alias_target(candidate) : std::nullopt;
    if (target && platform::is_python_redirector(*target))
        return false;
    // C runtimes differ on an alias: a stat that reads the folder entry sees a file, one
    // that opens the path fails (an alias cannot be opened as a file). It starts all the same.
    return target || platform::is_regular_file(candidate);
}

} // namespace

PythonSearch python_search(const std::vector<std::string>& patterns) {
    PythonSearch search;
    search.path_value = platform::search_path_value();
    search.path_separator = platform::path_list_separator();
    search.extensions = platform::executable_extensions();
    search.home = platform::home_folder();
    search.patterns = patterns;
    if (platform::access_lists_apply()) {
        search.read_security = platform::read_file_security;
        search.current_user = platform::current_user_sid();
    }
    return search;
}

std::vector<std::string> python_candidates(const PythonSearch& search) {
    std::vector<std::string> candidates = on_search_path(search);
    const std::vector<std::string> installed = from_patterns(search);
    candidates.insert(candidates.end(), installed.begin(), installed.end());
    return candidates;
}

std::string distrust_reason(const std::string& candidate, const PythonSearch& search) {
    if (!search.read_security)
        return {};
    const std::string folder = platform::from_path(platform::to_path(candidate).parent_path());
    for (const bool is_folder : {false, true}) {
        const std::string& path = is_folder ? folder : candidate;
        const char* what = is_folder ? "its folder" : "it";
        std::string error;
        const std::optional<platform::FileSecurity> security = search.read_security(path, error);
        if (!security) {
            return std::string(is_folder ? "its folder's" : "its") +
                   " permissions cannot be read (" + error + ")";
        }
        const std::string writer =
            platform::untrusted_writer(*security, is_folder, search.current_user);
        if (!writer.empty()) {
            return platform::trustee_name(writer) + " can change " + what +
                   ", so another user could run code through it";
        }
    }
    return {};
}

std::string find_python(const PythonSearch& search,
                        const std::function<void(const std::string&)>& log) {
    // What the user put on the search path is theirs to choose: taken as it is.
    for (const std::string& candidate : on_search_path(search)) {
        if (is_interpreter(candidate, search))
            return candidate;
    }
    for (const std::string& candidate : from_patterns(search)) {
        if (!is_interpreter(candidate, search))
            continue;
        const std::string reason = distrust_reason(candidate, search);
        if (reason.empty())
            return candidate;
        if (log)
            log("Skipped " + candidate + ": " + reason +
                ". Put a Python you trust on PATH to have it used.");
    }
    return {};
}

} // namespace vantrel::build
