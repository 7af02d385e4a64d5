#pragma once
// Facts about the machine we run on.

#include <string>
#include <vector>

namespace vantrel::platform {

/// "Windows", "Darwin", "Linux" or the uname sysname of another system.
std::string host_system_name();
/// True when pointers are 8 bytes wide.
constexpr bool is_64bit_process() {
    return sizeof(void*) == 8;
}
/// The user's home folder (USERPROFILE on Windows, HOME or the passwd entry elsewhere).
std::string home_folder();
/// Folder holding the running executable ("" when unknown).
std::string executable_folder();
/// The executable search path: PATH's value when PATH is set (even to ""), else `when_unset`,
/// as execvp does. The first form passes the system's default, default_search_path().
std::string search_path_value();
std::string search_path_value(const std::string& when_unset);
/// The system's default search path: confstr(_CS_PATH) on POSIX, "" on Windows (whose own
/// search adds the system folders by other means).
std::string default_search_path();
/// The search path's list separator and, on Windows, PATHEXT's extensions (lower case, with
/// dot); empty elsewhere.
char path_list_separator();
std::vector<std::string> executable_extensions();

/// Looks `name` up in the folders of `path_value` (split at `separator`); with `extensions`
/// each is tried appended to the name (and the name as given when it already ends in one).
/// Empty entries are skipped (never the current folder); with ';' as separator an entry may be
/// wrapped in double quotes, as Windows allows. A hit is an existing regular file (executable
/// on POSIX, see is_executable_file). Returns an absolute path or "".
std::string find_on_path(const std::string& name, const std::string& path_value, char separator,
                         const std::vector<std::string>& extensions);

/// Whether find_on_path accepts `path`: an existing regular file (following links), on POSIX
/// also executable by us.
bool is_executable_file(const std::string& path);

/// The form in which this system's file names compare equal: upper case on Windows (whose file
/// systems ignore case), unchanged elsewhere.
std::string file_name_key(const std::string& name);

/// Paths matching `pattern`, where `*` may appear in any component (never in the root) and
/// matches any run of characters within one component (case-insensitive on Windows).
/// `\` and `/` both separate components on Windows, `/` elsewhere. As in shell and Python
/// globs, a `*` at the start of a component does not match a leading dot. Folders that cannot
/// be read add nothing. Unsorted.
std::vector<std::string> glob_paths(const std::string& pattern);

/// On Windows: SetProcessDpiAwareness(1) from shcore, else SetProcessDPIAware from user32,
/// both loaded at run time; results ignored. No-op elsewhere. Returns which call was made
/// ("shcore", "user32" or "" ) for tests.
std::string declare_dpi_awareness() noexcept;

} // namespace vantrel::platform
