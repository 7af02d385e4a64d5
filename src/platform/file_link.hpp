#pragma once
// Whether a folder entry leads somewhere else: a walk that must stay inside its tree skips those.

#include <filesystem>

namespace vantrel::platform {

/// True when `path` itself (not what it leads to) is a symbolic link or, on Windows, any other
/// reparse point: junctions and mount points are not symbolic links to std::filesystem, yet
/// they lead out of the tree just the same. Also true when `path` cannot be examined, so that a
/// walk never follows what it could not check. Reads only.
bool is_link_or_reparse_point(const std::filesystem::path& path) noexcept;

} // namespace vantrel::platform
