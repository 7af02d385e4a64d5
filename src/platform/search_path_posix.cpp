#include "platform/search_path.hpp"

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace vantrel::platform {

std::string search_path_value(const std::string& when_unset) {
    // Unset and empty differ: an empty PATH is a deliberate "search nowhere".
    const char* path = std::getenv("PATH");
    return path != nullptr ? path : when_unset;
}

std::string default_search_path() {
    const std::size_t size = confstr(_CS_PATH, nullptr, 0);
    if (size == 0)
        return {};
    std::string value(size, '\0');
    confstr(_CS_PATH, value.data(), value.size());
    value.resize(size - 1); // the count includes the terminating null
    return value;
}

char path_list_separator() {
    return ':';
}

std::vector<std::string> executable_extensions() {
    return {};
}

bool is_executable_file(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           access(path.c_str(), X_OK) == 0;
}

} // namespace vantrel::platform
