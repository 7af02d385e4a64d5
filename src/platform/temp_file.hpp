#pragma once
// New files of our own in the system's temporary folder (a PFX handed to signtool).

#include "platform/native_file.hpp"

#include <string>
#include <string_view>
#include <utility>

namespace vantrel::platform {

/// A file this process created: new (never an existing one), readable and writable by this
/// user only, open for writing until close(). Closing does not delete it: the owner removes it
/// with remove_file when done. Move-only; one thread at a time.
class TempFile {
  public:
    /// Creates "<temp folder>/vantrel-<random><suffix>". POSIX: mkostemps (O_EXCL, mode
    /// 0600, CLOEXEC) in std::filesystem::temp_directory_path (TMPDIR, else /tmp). Windows:
    /// CreateFileW with CREATE_NEW in GetTempPathW, not inheritable, with a protected DACL
    /// (nothing inherited from the folder) that allows this process's user alone, its path within
    /// MAX_PATH (the folder by its short name when it is longer; RefusedRun when it has none).
    /// Destruction closes the file if still open, ignoring errors; it never deletes it. Throws
    /// std::system_error.
    static TempFile create(std::string_view suffix);

    /// The file's path (UTF-8).
    const std::string& path() const noexcept { return path_; }

    /// Writes all of `bytes`. Throws std::system_error.
    void write(std::string_view bytes);
    /// Closes the file; throws std::system_error if that fails. Idempotent.
    void close();

  private:
    TempFile(std::string path, NativeFile file) noexcept
        : path_(std::move(path)), file_(std::move(file)) {}
    std::string path_;
    NativeFile file_; ///< empty once closed
};

/// Deletes the file at `path`. Windows: a sharing violation (another process has the file open
/// for a moment) is retried for about two seconds, blocking the caller. Throws
/// std::system_error (naming the path) on failure.
void remove_file(const std::string& path);

} // namespace vantrel::platform
