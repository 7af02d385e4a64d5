#include "platform/file_security.hpp"

namespace vantrel::platform {

bool access_lists_apply() {
    return false;
}

std::optional<FileSecurity> read_file_security(const std::string&, std::string& error) {
    error = "this system keeps no access control lists";
    return std::nullopt;
}

std::string current_user_sid() {
    return {};
}

} // namespace vantrel::platform
