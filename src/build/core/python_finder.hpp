#pragma once
// Finding a Python interpreter: the search path first, then the usual install folders.

#include "platform/app_exec_link.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::build {

/// Where to look. A value, so tests can point it at a temporary tree.
struct PythonSearch {
    std::string path_value; ///< the executable search path
    char path_separator = ':';
    std::vector<std::string> extensions; ///< executable extensions tried on the search path
    std::string home;                    ///< replaces a leading "~" in a pattern
    std::vector<std::string> patterns;   ///< wildcard patterns, tried in order
    /// The target of a candidate that is a Windows App Execution Alias, nullopt for any other
    /// path. Defaults to reading the file system; tests put a table of their own in its place.
    std::function<std::optional<std::string>(const std::string&)> alias_target =
        platform::read_app_exec_link_target;
};

/// The real search for this process, read now: the environment's search path, its executable
/// extensions and home folder, then `patterns` (the host's install folders, see HostConfig).
PythonSearch python_search(const std::vector<std::string>& patterns);

/// Every candidate in order: "python" then "python3" on the search path, then each pattern's
/// matches in descending plain string order.
std::vector<std::string> python_candidates(const PythonSearch& search);

/// The first candidate that is an existing regular file or an App Execution Alias, or "" when
/// none is. An alias that starts the App Installer's Python redirector (see
/// platform::is_python_redirector) is no interpreter and is passed over.
std::string find_python(const PythonSearch& search);

} // namespace vantrel::build
