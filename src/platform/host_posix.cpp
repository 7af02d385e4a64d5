#include "platform/host.hpp"

#include "platform/fs_path.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/utsname.h>
#include <unistd.h>
#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace vantrel::platform {

void tell_startup_failure(const std::string& message) noexcept {
    std::fprintf(stderr, "vantrel: %s\n", message.c_str());
}

std::string host_system_name() {
    struct utsname names {};
    if (uname(&names) != 0)
        return {};
    return names.sysname;
}

std::string home_folder() {
    if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        return home;
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
        found == nullptr || found->pw_dir == nullptr)
        return {};
    return found->pw_dir;
}

std::string executable_folder() {
    std::error_code ec;
#ifdef __APPLE__
    uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::string path(size, '\0');
    if (_NSGetExecutablePath(path.data(), &size) != 0)
        return {};
    path.resize(path.find('\0'));
    std::filesystem::path self = std::filesystem::canonical(path, ec);
#else
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
#endif
    if (ec)
        return {};
    return from_path(self.parent_path());
}

std::string file_name_key(const std::string& name) {
    return name;
}

std::string declare_dpi_awareness(SystemFunctionLookup) noexcept {
    return {};
}

std::string declare_dpi_awareness() noexcept {
    return {};
}

} // namespace vantrel::platform
