#pragma once
// Finding a program on the executable search path, as the system's own lookup does.

#include <string>
#include <vector>

namespace vantrel::platform {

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
/// Empty entries and entries that are not absolute by this system's rules
/// (is_absolute_path_entry) are skipped: the current folder is never searched. With ';' as
/// separator an entry may be wrapped in double quotes, as Windows allows. A hit is what
/// is_executable_file accepts. Returns an absolute path or "".
std::string find_on_path(const std::string& name, const std::string& path_value, char separator,
                         const std::vector<std::string>& extensions);

/// Whether a search-path entry names its folder without help from the current folder or the
/// current drive. POSIX rules: it begins with '/'. Windows rules ('\' and '/' both separate): a
/// drive letter, ':' and a separator ("C:\bin"), or two separators (a network path
/// "\\server\share", "\\?\C:\bin"). So ".", "bin", an unexpanded "%X%\bin", "C:bin" (the
/// current folder of drive C:) and "\bin" (the root of whichever drive the current folder is
/// on) are not absolute. find_on_path uses the rules of the system it runs on.
bool is_absolute_path_entry(const std::string& entry, bool windows_rules);

/// Whether find_on_path accepts `path`: an existing regular file (following links), on POSIX
/// also executable by us, on Windows also an App Execution Alias.
bool is_executable_file(const std::string& path);

} // namespace vantrel::platform
