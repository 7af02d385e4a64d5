#include "platform/search_path.hpp"

#include "platform/app_exec_link.hpp"
#include "platform/ascii.hpp"
#include "platform/fs_path.hpp"
#include "platform/path_limit.hpp"
#include "platform/win_handle.hpp"

namespace vantrel::platform {

std::string search_path_value(const std::string& when_unset) {
    std::string value = environment_value(L"PATH");
    if (value.empty() && GetEnvironmentVariableW(L"PATH", nullptr, 0) == 0 &&
        GetLastError() == ERROR_ENVVAR_NOT_FOUND)
        return when_unset;
    return value;
}

std::string default_search_path() {
    return {};
}

char path_list_separator() {
    return ';';
}

std::vector<std::string> executable_extensions() {
    std::string value = environment_value(L"PATHEXT");
    if (value.empty())
        value = ".com;.exe;.bat;.cmd";
    std::vector<std::string> extensions;
    std::size_t start = 0;
    while (start <= value.size()) {
        std::size_t end = value.find(';', start);
        if (end == std::string::npos)
            end = value.size();
        std::string ext = value.substr(start, end - start);
        start = end + 1;
        if (ext.empty())
            continue;
        extensions.push_back(fold(ext));
    }
    return extensions;
}

bool is_executable_file(const std::string& path) {
    // A path past MAX_PATH is looked at by its short name, which Windows takes whether or not
    // long paths are enabled on the machine; the child is started by it too (child_program).
    const std::string reachable = path_within(path, MAX_PATH).value_or(path);
    // An App Execution Alias starts its program like any executable, whatever the C runtime's
    // stat makes of a reparse point that cannot be opened as a file.
    return is_regular_file(reachable) || read_app_exec_link_target(reachable).has_value();
}

} // namespace vantrel::platform
