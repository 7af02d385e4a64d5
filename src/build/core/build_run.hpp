#pragma once
// The build run without the window: PyInstaller as a child process in the script's folder,
// every output line reported as it comes, the bar moved by the stages it names. Everything
// reports through callbacks, so the same code runs in the program, in the unit tests and on
// Windows.

#include "build/core/build_request.hpp"
#include "platform/run_host.hpp"

#include <functional>
#include <string>

namespace vantrel::build {

/// What a build needs to know of the machine.
struct BuildHost : platform::RunHost {
    /// The interpreter, "" when none; asked per build. Its lines (a candidate passed over) go
    /// to the build log through the function it is given.
    std::function<std::string(const std::function<void(const std::string&)>& log)> find_python;
};

/// Where a build reports. Each callback is called on the build worker, in the order the run
/// issues them; none may throw.
struct BuildReport {
    std::function<void(const std::string&)> log;                  ///< one log line
    std::function<void(double, const std::string&)> set_progress; ///< percent and label
    std::function<void()> reset_progress;                         ///< bar to 0, label empty
    /// The executable a successful build produced on a host that makes Windows programs.
    std::function<void(const std::string&)> produced_exe;
};

/// One build: checks the script, finds the interpreter, runs PyInstaller through it in the
/// script's folder, reports every line and the outcome. A folder or an interpreter the system
/// cannot take (platform::child_working_folder, platform::child_program) and, on a "Windows"
/// host, an interpreter that is a batch file and cannot be run as asked
/// (platform::check_windows_command) end the build in one "ERROR: " line before the banner,
/// with the bar as it was and nothing run.
/// Throws nothing: an unexpected failure ends in "FATAL ERROR: {e}" with the bar reset, and a
/// child still running then is killed and reaped.
void run_build(const BuildRequest& request, const BuildHost& host, const BuildReport& report);

} // namespace vantrel::build
