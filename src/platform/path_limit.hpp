#pragma once
// Paths past the length Windows takes for a program or a working folder (MAX_PATH), handed on
// by their short (8.3) names.

#include <cstddef>
#include <optional>
#include <string>

namespace vantrel::platform {

/// `path` (an existing file or folder, UTF-8) written in fewer than `limit` UTF-16 units:
/// `path` itself when it is that short, else its short (8.3) name from GetShortPathNameW when
/// that is; nullopt when neither is (a volume that keeps no short names, or a path that does
/// not exist). POSIX has no such limit: `path`.
std::optional<std::string> path_within(const std::string& path, std::size_t limit);

/// The folder `folder` ("" for ours) as a child's working folder can be handed to the system.
/// Windows keeps a process's current folder, with the '\' it ends in, within MAX_PATH
/// (CreateProcessW fails on a longer one, wine starts the child in C:\Windows instead): a
/// longer folder is given by its short name. POSIX: `folder`. Throws RefusedRun, naming the
/// folder and saying what to do, when the folder has no short name that fits.
std::string child_working_folder(const std::string& folder);

/// The program `program` as the system can start it: on Windows its short name when its path
/// reaches MAX_PATH, which CreateProcessW does not start; POSIX: `program`. Throws RefusedRun
/// when it has no short name that fits.
std::string child_program(const std::string& program);

} // namespace vantrel::platform
