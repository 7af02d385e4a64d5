#include "platform/search_path.hpp"

#include "platform/ascii.hpp"
#include "platform/fs_path.hpp"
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
    return is_regular_file(path);
}

} // namespace vantrel::platform
