/*
 * Turns a request into PyInstaller's argument vector and works out where the result lands, without
 * starting anything. The icon and data helpers leave out paths that do not exist, and
 * build_command places what they return between the fixed options and the script. Separators and
 * icon types follow the host name passed in.
 */
#include "build/core/build_command.hpp"

#include "build/core/icon_types.hpp"
#include "platform/ascii.hpp"
#include "platform/fs_path.hpp"
#include "platform/host.hpp"

namespace vantrel::build {

std::vector<std::string> icon_options(const std::string& icon, const std::string& host_system) {
    if (!platform::path_exists(icon))
        return {};
    for (const IconType& type : icon_types(host_system))
        if (platform::ends_with_ignoring_case(icon, type.extension))
            return {"--icon", icon};
    return {};
}

std::string last_path_component(const std::string& path, const std::string& host_system) {
    const std::string separators = host_system == platform::WINDOWS ? "\\/" : "/";
    const std::size_t end = path.find_last_not_of(separators);
    // A path made only of separators, such as "/", has no last component.
    if (end == std::string::npos)
        return {};
    const std::size_t start = path.find_last_of(separators, end);
    // For "/data/assets/", end is 11 and start is 5, so this takes 6 characters from index 6:
    // "assets".
    return path.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::vector<std::string> data_options(const std::vector<std::string>& entries,
                                      const std::string& host_system) {
    std::vector<std::string> options;
    const std::string separator = host_system == platform::WINDOWS ? ";" : ":";
    for (const std::string& entry : entries) {
        if (!platform::path_exists(entry))
            continue;
        // A folder keeps its own name inside the bundle, while a file goes to the root: the folder
        // "/data/assets" gives "/data/assets:assets" on Linux.
        const std::string target =
            platform::is_directory(entry) ? last_path_component(entry, host_system) : ".";
        options.push_back("--add-data");
        options.push_back(entry + separator + target);
    }
    return options;
}

std::vector<std::string> build_command(const std::string& python, const BuildRequest& request,
                                       const std::string& host_system) {
    std::vector<std::string> argv = {python,    "-m",          "PyInstaller", "--onefile",
                                     "--clean", "--noconfirm", "--windowed"};
    for (std::string& option : icon_options(request.icon, host_system))
        argv.push_back(std::move(option));
    for (std::string& option : data_options(request.data_entries, host_system))
        argv.push_back(std::move(option));
    argv.push_back(request.script);
    return argv;
}

std::string script_folder(const std::string& script) {
    // A bare "main.py" has an empty parent path, so it is made absolute first.
    return platform::from_path(platform::absolute_path(platform::to_path(script)).parent_path());
}

std::string dist_folder(const std::string& script) {
    return platform::from_path(platform::to_path(script).parent_path() / "dist");
}

std::string produced_windows_executable(const std::string& script) {
    const std::filesystem::path path = platform::to_path(script);
    // Appending to the stem keeps inner dots: "tool.v2.py" gives "tool.v2.exe", where
    // replace_extension on the stem would give "tool.exe".
    std::filesystem::path exe = path.stem();
    exe += ".exe";
    return platform::from_path(path.parent_path() / "dist" / exe);
}

} // namespace vantrel::build
