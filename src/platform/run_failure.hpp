#pragma once
// The line a run ends with when something it did not expect stops it.

#include "platform/refused_run.hpp"

#include <exception>
#include <string>

namespace vantrel::platform {

/// "FATAL ERROR: " and the failure's own description (what(), or "unknown error" for anything
/// that is no std::exception); "ERROR: " and the reason for a run refused before it started
/// (RefusedRun: a batch file refused its arguments, a folder Windows cannot work in), which
/// lies in the user's input and ran nothing. `failure` must not be null.
inline std::string run_failure_line(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const RefusedRun& e) {
        return std::string("ERROR: ") + e.what();
    } catch (const std::exception& e) {
        return std::string("FATAL ERROR: ") + e.what();
    } catch (...) {
        return "FATAL ERROR: unknown error";
    }
}

} // namespace vantrel::platform
