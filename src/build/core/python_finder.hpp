#pragma once
// Finding a Python interpreter: the search path first, then the usual install folders.

#include "platform/app_exec_link.hpp"
#include "platform/file_security.hpp"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::build {

/// Reads the owner and access list of a file or folder, or nothing with the reason in `error`.
using SecurityReader = std::function<std::optional<platform::FileSecurity>(const std::string& path,
                                                                           std::string& error)>;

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
    /// For the candidates the patterns find: reads their and their folder's permissions (see
    /// distrust_reason). Empty: no such check (a system that keeps no access control lists).
    SecurityReader read_security;
    std::string current_user; ///< the SID whose write access is no reason for distrust
};

/// The real search for this process, read now: the environment's search path, its executable
/// extensions and home folder, then `patterns` (the host's install folders, see HostConfig);
/// on Windows the real access control lists and the user's SID.
PythonSearch python_search(const std::vector<std::string>& patterns);

/// Every candidate in order: "python" then "python3" on the search path, then each pattern's
/// matches in descending plain string order.
std::vector<std::string> python_candidates(const PythonSearch& search);

/// Why a candidate that a pattern found must not be run, "" when it may: someone other than the
/// user and the machine's own accounts may change the file or its folder
/// (platform::untrusted_writer), or their permissions cannot be read. Such folders are not the
/// user's choice: anyone may create C:\Python3x, or a folder an administrator made under C:\ may
/// keep the write access every user has there. With no `read_security`, always "".
std::string distrust_reason(const std::string& candidate, const PythonSearch& search);

/// The first candidate that is an existing regular file or an App Execution Alias and, when a
/// pattern found it, has no distrust_reason; "" when none is. Each candidate passed over for
/// distrust is named in one line to `log`, with the reason, before the search goes on. An alias
/// that starts the App Installer's Python redirector (see platform::is_python_redirector) is no
/// interpreter and is passed over.
std::string find_python(const PythonSearch& search,
                        const std::function<void(const std::string&)>& log = {});

} // namespace vantrel::build
