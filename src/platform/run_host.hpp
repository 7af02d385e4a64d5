#pragma once
// What a build or signing run needs to know of the machine it runs for. A value, so a test can
// pose as another system.

#include <functional>
#include <string>

namespace vantrel::platform {

struct RunHost {
    std::string system;        ///< host_system_name(): "Windows", "Darwin", "Linux" or another
    std::string text_encoding; ///< a child's output is decoded from this
    /// A file name's bytes as text for the log (the window's file names may be in the locale's
    /// charset); the bytes unchanged when empty.
    std::function<std::string(const std::string&)> display_path = {};
};

} // namespace vantrel::platform
