/*
 * Creates a uniquely named file and writes, closes and unlinks it by direct system calls. TempFile
 * holds the descriptor from create until close; after that, write throws EBADF. Deletion needs
 * only the path.
 */
#include "platform/temp_file.hpp"

#include "platform/errno_error.hpp"
#include "platform/fs_path.hpp"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>
#include <utility>

namespace vantrel::platform {
TempFile TempFile::create(std::string_view suffix) {
    std::error_code ec;
    std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    if (ec)
        folder = "/tmp";
    std::string path = from_path(folder / "vantrel-XXXXXX");
    // For ".pfx" the length 4 passed below makes mkostemps fill the X's before the suffix.
    path += suffix;
    // mkostemps opens with O_CREAT | O_EXCL and mode 0600, retrying other names on collision.
    int fd = mkostemps(path.data(), static_cast<int>(suffix.size()), O_CLOEXEC);
    if (fd < 0)
        throw_errno("creating a temporary file in " + from_path(folder));
    return TempFile(std::move(path), UniqueFd(fd));
}

void TempFile::write(std::string_view bytes) {
    if (!file_)
        throw std::system_error(EBADF, std::generic_category(), "writing " + path_);
    while (!bytes.empty()) {
        ssize_t n = ::write(file_.get(), bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw_errno("writing " + path_);
        }
        // After a short write, say 3 of 10 bytes, the loop sends the remaining 7.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

void TempFile::close() {
    if (!file_)
        return;
    // Emptied first, so even a failed close is never repeated on a reused descriptor number.
    const int fd = file_.release();
    // Not retried on EINTR: on Linux the descriptor is released whatever close() returns.
    if (::close(fd) != 0 && errno != EINTR)
        throw_errno("closing " + path_);
}

void remove_file(const std::string& path) {
    if (::unlink(path.c_str()) != 0)
        throw_errno("removing " + path);
}

} // namespace vantrel::platform
