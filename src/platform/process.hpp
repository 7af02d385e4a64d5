#pragma once
// Child processes started from an argument vector, never through a shell.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vantrel::platform {

/// How a child's standard output and standard error reach us.
enum class OutputMode {
    merged,  ///< stdout and stderr share one pipe, read with ChildProcess::read
    separate ///< two pipes, read with ChildProcess::read_both
};

/// A running child process. Owns its pipe ends and its process handle; the owner reaps it.
/// Not thread-safe: one thread drives one ChildProcess.
class ChildProcess {
  public:
    /// Starts the program at the path argv[0], used as given and never searched for on PATH
    /// (callers pass an absolute path; a relative one is taken from our working folder), with
    /// argv as its arguments in the folder `cwd` (empty = ours). POSIX: posix_spawn, CLOEXEC
    /// pipes, our stdin (fds 0-2 are always open, see ensure_standard_fds). Windows:
    /// CreateProcessW with argv[0] as the application name, CREATE_NO_WINDOW, a handle list,
    /// the command line joined by join_windows_command_line, NUL as input when we have none; a
    /// batch file (is_batch_file) runs through the system's cmd.exe with the line made by
    /// join_batch_command_line, and an argument that cannot reach it exactly or a folder it
    /// cannot work in (batch_working_folder) throws UnsafeBatchArgument (win_quote.hpp) before
    /// anything starts. Throws std::system_error (the
    /// OS message) on failure.
    static ChildProcess start(const std::vector<std::string>& argv, const std::string& cwd,
                              OutputMode mode = OutputMode::merged);

    ChildProcess(ChildProcess&&) noexcept;
    ChildProcess& operator=(ChildProcess&&) noexcept;
    ~ChildProcess(); ///< a child still running is stopped and reaped: no zombie remains

    /// Merged mode: blocks for the next bytes of output; returns 0 at the end of output.
    /// Throws std::system_error on a read failure.
    std::size_t read(char* buffer, std::size_t size);

    /// Separate mode: reads both pipes to their end while the child runs (neither pipe can fill
    /// and stall it), appending to `out` and `err`.
    void read_both(std::string& out, std::string& err);

    /// Waits for the child to end and returns its exit code as an unsigned 32-bit value
    /// (Windows codes as they are; POSIX: the exit status, or 128 + signal number).
    std::uint32_t wait();

    /// Closes our pipe ends, stops the child if it still runs and reaps it.
    void kill_and_reap() noexcept;

    struct Impl;

  private:
    explicit ChildProcess(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

/// Result of a child run to its end with its two streams captured apart (raw bytes).
struct CapturedRun {
    std::uint32_t exit_code = 0;
    std::string out;
    std::string err;
};

/// Runs argv to its end in `cwd`, capturing stdout and stderr apart. Throws std::system_error.
CapturedRun run_captured(const std::vector<std::string>& argv, const std::string& cwd = {});

/// Opens the null device on any of the descriptors 0, 1, 2 that is closed (POSIX; no-op on
/// Windows). Call once at start-up before any other file is opened.
void ensure_standard_fds() noexcept;

} // namespace vantrel::platform
