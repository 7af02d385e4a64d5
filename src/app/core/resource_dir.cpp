#include "app/core/resource_dir.hpp"

#include "platform/fs_path.hpp"
#include "platform/host.hpp"

#include <filesystem>

namespace vantrel::app {

namespace {

// Any one of them marks a folder as the program's data folder.
constexpr const char* RESOURCE_FILES[] = {"vantreltransparent.png", "draganddrop.png",
                                          "appicon.png", "appicon.ico"};

bool holds_resources(const std::filesystem::path& folder) {
    for (const char* name : RESOURCE_FILES)
        if (platform::path_exists(platform::from_path(folder / name)))
            return true;
    return false;
}

} // namespace

std::string resource_dir_for(const std::string& host_system, const std::string& executable_folder) {
    if (executable_folder.empty())
        return {};
    std::filesystem::path exe_dir = platform::to_path(executable_folder);
    if (!exe_dir.has_filename()) // "…/bin/" names the same folder as "…/bin"
        exe_dir = exe_dir.parent_path();
    // Any user can make the folders around a Windows program's own (`C:\Resources` beside
    // `C:\Tools`): its pictures are where it was unpacked or installed, and only there.
    if (host_system == platform::WINDOWS)
        return platform::from_path(exe_dir);
    for (const auto& package :
         {exe_dir.parent_path() / "Resources", exe_dir.parent_path() / "share" / "vantrel"})
        if (holds_resources(package))
            return platform::from_path(package);
    return platform::from_path(exe_dir);
}

std::string resource_dir() {
    return resource_dir_for(platform::host_system_name(), platform::executable_folder());
}

std::string resource_path(const std::string& folder, const std::string& name) {
    if (folder.empty())
        return {};
    return platform::from_path(platform::to_path(folder) / platform::to_path(name));
}

} // namespace vantrel::app
