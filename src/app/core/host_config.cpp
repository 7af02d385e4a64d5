#include "app/core/host_config.hpp"

#include "app/core/resource_dir.hpp"
#include "platform/host.hpp"
#include "platform/text_decode.hpp"

#include <iterator>

namespace vantrel::app {

namespace {

// Where Python is installed when it is not on the search path, searched in this order after it
// ("~" is the user's home folder).
constexpr const char* WINDOWS_PYTHON_PATTERNS[] = {
    "C:\\Python3*\\python.exe",
    "C:\\Program Files\\Python3*\\python.exe",
    "C:\\Program Files (x86)\\Python3*\\python.exe",
    "~\\AppData\\Local\\Programs\\Python\\Python3*\\python.exe",
};

// The Windows SDK folders searched for signtool, in this order.
constexpr const char* WINDOWS_SDK_ROOTS[] = {
    "C:\\Program Files (x86)\\Windows Kits\\10\\bin",
    "C:\\Program Files\\Windows Kits\\10\\bin",
};

} // namespace

HostConfig HostConfig::current() {
    HostConfig host;
    host.system = platform::host_system_name();
    host.is_64bit = platform::is_64bit_process();
    if (host.system == platform::WINDOWS) {
        host.python_patterns.assign(std::begin(WINDOWS_PYTHON_PATTERNS),
                                    std::end(WINDOWS_PYTHON_PATTERNS));
        host.sdk_roots.assign(std::begin(WINDOWS_SDK_ROOTS), std::end(WINDOWS_SDK_ROOTS));
    }
    host.resource_dir = app::resource_dir();
    host.text_encoding = platform::default_text_encoding();
    return host;
}

} // namespace vantrel::app
