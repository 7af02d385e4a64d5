#include "platform/app_exec_link.hpp"

#include "platform/utf16.hpp"
#include "platform/win_handle.hpp"

#include <winioctl.h>

#include <system_error>
#include <vector>

namespace vantrel::platform {

namespace {

// The most FSCTL_GET_REPARSE_POINT ever returns (MAXIMUM_REPARSE_DATA_BUFFER_SIZE, ntifs.h,
// which mingw's headers lack).
constexpr DWORD MOST_REPARSE_BYTES = 16 * 1024;

} // namespace

std::optional<std::string> read_app_exec_link_target(const std::string& path) {
    std::wstring wide;
    try {
        wide = widen(path);
    } catch (const std::system_error&) {
        return std::nullopt; // no file has a name that is not UTF-8 to us
    }
    // GetFileAttributesW does not follow reparse points. Asking first spares opening every
    // candidate: most are plain files or do not exist at all.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0 ||
        (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return std::nullopt;
    // Opening an alias without FILE_FLAG_OPEN_REPARSE_POINT fails (ERROR_CANT_ACCESS_FILE): it
    // is the alias itself that holds the data. No access right is needed to read it.
    UniqueWinHandle file(CreateFileW(
        wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!file)
        return std::nullopt;
    std::vector<std::byte> buffer(MOST_REPARSE_BYTES);
    DWORD returned = 0;
    if (!DeviceIoControl(file.get(), FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.data(),
                         static_cast<DWORD>(buffer.size()), &returned, nullptr))
        return std::nullopt;
    buffer.resize(returned);
    return app_exec_link_target(buffer);
}

} // namespace vantrel::platform
