#include "app/host_config.hpp"

#include "app/resample.hpp"
#include "app/resource_dir.hpp"
#include "build/python_finder.hpp"
#include "platform/host.hpp"
#include "platform/text_decode.hpp"

namespace vantrel::app {

HostConfig HostConfig::current() {
    HostConfig host;
    host.system = platform::host_system_name();
    host.is_64bit = platform::is_64bit_process();
    if (host.system == "Windows") {
        host.python_patterns = build::WINDOWS_PYTHON_PATTERNS;
        host.sdk_roots = {"C:\\Program Files (x86)\\Windows Kits\\10\\bin",
                          "C:\\Program Files\\Windows Kits\\10\\bin"};
    }
    host.resource_dir = app::resource_dir();
    host.image_support = image_support_available();
    host.text_encoding = platform::default_text_encoding();
    return host;
}

} // namespace vantrel::app
