#pragma once
// The line a run ends with when something it did not expect fails.

#include <exception>
#include <string>

namespace vantrel::platform {

/// "FATAL ERROR: " and the failure's own description (what(), or "unknown error" for anything
/// that is no std::exception). `failure` must not be null.
inline std::string fatal_error_line(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        return std::string("FATAL ERROR: ") + e.what();
    } catch (...) {
        return "FATAL ERROR: unknown error";
    }
}

} // namespace vantrel::platform
