#include "platform/app_exec_link.hpp"

namespace vantrel::platform {

std::optional<std::string> read_app_exec_link_target(const std::string&) {
    return std::nullopt;
}

} // namespace vantrel::platform
