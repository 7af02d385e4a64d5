#pragma once
// Failures of POSIX calls as exceptions that carry the system's own message.

#include <cerrno>
#include <string>
#include <system_error>

namespace vantrel::platform {

/// Throws std::system_error for the errno value `error`, with `what` saying what failed.
[[noreturn]] inline void throw_errno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

/// The same for errno as it is now.
[[noreturn]] inline void throw_errno(const std::string& what) {
    throw_errno(errno, what);
}

} // namespace vantrel::platform
