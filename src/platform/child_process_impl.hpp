#pragma once
// What a started child is made of, the same on every system. process.cpp holds the lifecycle
// written once (waiting, the exit code, moves, kill_and_reap); process_posix.cpp and
// process_win32.cpp start the child, read it, and supply the two calls below.

#include "platform/native_file.hpp"
#include "platform/process.hpp"

#ifndef _WIN32
#include <sys/types.h>
#endif

#include <cstdint>

namespace vantrel::platform {

/// The system's own handle of a started child: its pid on POSIX, its process handle on Windows.
#ifdef _WIN32
using NativeChild = UniqueWinHandle;
#else
using NativeChild = pid_t;
#endif

/// Blocks until `child` has ended and returns its exit code (Windows codes as they are; POSIX:
/// the exit status, or 128 + signal number). Throws std::system_error, also for a child never
/// started (POSIX: a pid of 0 or less, which waitpid would take for a process group).
std::uint32_t wait_for_exit(NativeChild& child);

/// Ends `child` at once if it still runs (SIGKILL, TerminateProcess) and returns only once it
/// has ended (reaped on POSIX). Errors are ignored; a child never started (POSIX: a pid of 0 or
/// less, which kill would take for a process group) is left alone.
void end_and_wait(NativeChild& child) noexcept;

#ifdef _WIN32
/// end_and_wait for a process handle we do not own: ends the process behind `process` if it
/// still runs (exit code 1) and returns once it has ended, whatever ends it: a handle without
/// PROCESS_TERMINATE waits for the process to end by itself. `process` needs SYNCHRONIZE.
void end_process(HANDLE process) noexcept;
#endif

struct ChildProcess::Impl {
    NativeChild child{};
    bool reaped = false;
    std::uint32_t exit_code = 0;
    NativeFile out; ///< stdout, or stdout and stderr in merged mode
    NativeFile err; ///< stderr in separate mode

    ~Impl() { kill_and_reap(); }

    void kill_and_reap() noexcept {
        out.reset();
        err.reset();
        if (reaped)
            return;
        end_and_wait(child);
        reaped = true;
    }
};

} // namespace vantrel::platform
