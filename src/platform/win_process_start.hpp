#pragma once
// The system call that creates a child process on Windows, as a value a test can replace.

#include "platform/win_handle.hpp"

namespace vantrel::platform {

using ProcessCreator = BOOL(WINAPI*)(LPCWSTR application, LPWSTR command_line,
                                     LPSECURITY_ATTRIBUTES process, LPSECURITY_ATTRIBUTES thread,
                                     BOOL inherit, DWORD flags, LPVOID environment, LPCWSTR folder,
                                     LPSTARTUPINFOW startup, LPPROCESS_INFORMATION info);

/// What ChildProcess::start calls to create its child: CreateProcessW. Tests put in one that
/// fails as the system may, to see what a start makes of it; they set it while no child is
/// being started and put CreateProcessW back after.
extern ProcessCreator create_process;

} // namespace vantrel::platform
