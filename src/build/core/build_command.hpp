#pragma once
// The PyInstaller command line of a build, and where its result lands.

#include "build/core/build_request.hpp"

#include <string>
#include <vector>

namespace vantrel::build {

/// "--icon" and the icon, when it names an existing entry whose lower-cased name ends with an
/// extension of icon_types(host_system); nothing otherwise.
std::vector<std::string> icon_options(const std::string& icon, const std::string& host_system);

/// "--add-data" pairs for the entries that still exist, in order: "entry<sep>." for a file,
/// "entry<sep>last-component" for a folder; sep is ";" on Windows and ":" elsewhere. Nothing
/// when the list is empty or holds only the placeholder.
std::vector<std::string> data_options(const std::vector<std::string>& entries,
                                      const std::string& host_system);

/// The last component of `path`, ignoring trailing separators ("\" and "/" on Windows, "/"
/// elsewhere), so "/data/assets/" gives "assets".
std::string last_path_component(const std::string& path, const std::string& host_system);

/// The full argument vector: python, -m PyInstaller, the fixed options, icon, data, script.
std::vector<std::string> build_command(const std::string& python, const BuildRequest& request,
                                       const std::string& host_system);

/// The folder the child runs in: the script's folder (absolute).
std::string script_folder(const std::string& script);
/// The "dist" folder beside the script.
std::string dist_folder(const std::string& script);
/// The executable a Windows build produces: dist/<file name without its last extension>.exe.
std::string produced_windows_executable(const std::string& script);

} // namespace vantrel::build
