#pragma once
// Where the program's data files (the four images) are.

#include <string>

namespace vantrel::app {

/// The folder holding the program's data files (the four images). Normally the folder of the
/// running executable, beside which the build copies them. Outside Windows, a packaged program
/// keeps them in its package's data folder instead, which is used when it holds one of the
/// four files:
///   `<exe dir>/../Resources`      a macOS bundle (Contents/MacOS/vantrel, Contents/Resources)
///   `<exe dir>/../share/vantrel`  an AppImage or an installed prefix (usr/bin, usr/share)
/// On Windows it is always the executable's folder. "" when the executable's folder cannot be
/// found. Any thread.
std::string resource_dir();
/// The rule of resource_dir for a given host system and executable folder.
std::string resource_dir_for(const std::string& host_system, const std::string& executable_folder);
/// The file `name` in the resource folder `folder` (UTF-8 in, UTF-8 out); "" when there is no
/// resource folder, so that no name resolves against the working folder.
std::string resource_path(const std::string& folder, const std::string& name);

} // namespace vantrel::app
