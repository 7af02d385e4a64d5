#include "platform/file_link.hpp"

#include "platform/win_handle.hpp"

namespace vantrel::platform {

bool is_link_or_reparse_point(const std::filesystem::path& path) noexcept {
    // A junction is no symlink to std::filesystem, and libstdc++ on Windows has no lstat at all:
    // ask for the attributes, where every reparse point carries this bit.
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes == INVALID_FILE_ATTRIBUTES ||
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

} // namespace vantrel::platform
