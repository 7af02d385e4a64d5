#pragma once
// A child that cannot be started as asked, refused before anything runs.

#include <stdexcept>

namespace vantrel::platform {

/// Thrown before a child starts when the system cannot run it as asked (a batch file that
/// cannot be given an argument, a folder Windows cannot work in): nothing has run, and the
/// cause lies in the user's files, not in the program. Its text says why and what to do; a
/// run reports it in one "ERROR: " line (run_failure_line).
class RefusedRun : public std::invalid_argument {
  public:
    using std::invalid_argument::invalid_argument;
};

} // namespace vantrel::platform
