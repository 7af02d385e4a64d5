#include "platform/path_limit.hpp"

namespace vantrel::platform {

// chdir and exec take any path up to PATH_MAX, which a path too long for them makes fail with
// ENAMETOOLONG: the failure to start is the answer.

std::optional<std::string> path_within(const std::string& path, std::size_t) {
    return path;
}

std::string child_working_folder(const std::string& folder) {
    return folder;
}

std::string child_program(const std::string& program) {
    return program;
}

} // namespace vantrel::platform
