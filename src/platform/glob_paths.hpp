#pragma once
// File name patterns with `*`, expanded against the file system.

#include <string>
#include <vector>

namespace vantrel::platform {

/// Paths matching `pattern`, where `*` may appear in any component (never in the root) and
/// matches any run of characters within one component (case-insensitive on Windows).
/// `\` and `/` both separate components on Windows, `/` elsewhere. As in shell and Python
/// globs, a `*` at the start of a component does not match a leading dot. Folders that cannot
/// be read add nothing. Unsorted.
std::vector<std::string> glob_paths(const std::string& pattern);

} // namespace vantrel::platform
