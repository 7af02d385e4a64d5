#pragma once
// Reading the file list that a drop delivers.

#include <optional>
#include <string>
#include <vector>

namespace vantrel::widgets {

/// Every dropped name, in the order of the drop. tkdnd delivers a Tcl list of file names
/// ({/path/with spaces} /other.txt); a text that is not a well-formed list is taken as one name
/// with the braces at its start and end removed. Empty names are left out.
std::vector<std::string> dropped_files(const std::string& data);

/// The first dropped file whose name, in lower case, ends with `extension` (e.g. ".py").
/// The drop text is read as dropped_files reads it.
std::optional<std::string> pick_dropped_file(const std::string& data, const std::string& extension);

} // namespace vantrel::widgets
