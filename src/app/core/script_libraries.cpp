#include "app/core/script_libraries.hpp"

#include "platform/fs_path.hpp"
#include "platform/host.hpp"

namespace vantrel::app {

ScriptLibraries script_libraries_for(const std::string& host_system,
                                     const std::string& executable_folder) {
    if (executable_folder.empty())
        return {};
    const std::string lib = platform::from_path(platform::to_path(executable_folder) / "lib");
    if (host_system == platform::WINDOWS)
        return {lib, true};
    if (platform::is_regular_file(
            platform::from_path(platform::to_path(lib) / "tcl8.6" / "init.tcl")))
        return {lib, false};
    return {};
}

} // namespace vantrel::app
