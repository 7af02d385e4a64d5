#include "platform/file_link.hpp"

#include <system_error>

namespace vantrel::platform {

bool is_link_or_reparse_point(const std::filesystem::path& path) noexcept {
    std::error_code ec;
    std::filesystem::file_status status = std::filesystem::symlink_status(path, ec);
    return ec || std::filesystem::is_symlink(status);
}

} // namespace vantrel::platform
