#pragma once
// Files that must not outlive the process, even when it ends with _Exit while a worker still
// holds one (a certificate with its private key, written for signtool).

#include "platform/temp_file.hpp"

#include <string>
#include <string_view>

namespace vantrel::platform {

/// TempFile::create, and the new file's path remembered for remove_files_at_exit. The two
/// happen under one lock, so no file is ever created that the exit would miss. Any thread.
/// Throws as TempFile::create.
TempFile create_temp_file_removed_at_exit(std::string_view suffix);

/// Deletes `path` (created above) and forgets it. Throws as remove_file; the path stays
/// remembered when the deletion fails, so the exit tries once more. Any thread.
void remove_file_now(const std::string& path);

/// Deletes every remembered file, ignoring failures. For the end of the process only: it keeps
/// the lock, so a worker that tries to create another file afterwards waits until _Exit.
void remove_files_at_exit() noexcept;

} // namespace vantrel::platform
