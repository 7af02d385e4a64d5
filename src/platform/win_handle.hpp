#pragma once
// Win32 HANDLEs with one owner, UTF-8 <-> UTF-16 for calling the wide API, the environment
// read through it, and a process ended through its handle.

#include "platform/unique_handle.hpp"

#include <string>
#include <string_view>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace vantrel::platform {

struct WinHandleTraits {
    using Value = HANDLE;
    static HANDLE invalid() noexcept { return nullptr; }
    // Some calls fail with NULL, others (CreateFileW) with INVALID_HANDLE_VALUE.
    static bool valid(HANDLE h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(HANDLE h) noexcept { ::CloseHandle(h); }
};

using UniqueWinHandle = UniqueHandle<WinHandleTraits>;

/// UTF-8 to UTF-16; what is no UTF-8 becomes U+FFFD and the rest is kept. Throws nothing but
/// std::bad_alloc, so that it may serve on the way out of a failure.
std::wstring widen(std::string_view utf8);
/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. Throws nothing but std::bad_alloc.
std::string narrow(std::wstring_view utf16);

/// An environment variable's value (UTF-8); "" when unset or empty.
std::string environment_value(const wchar_t* name);

/// Ends the process behind `process` if it still runs (exit code 1) and returns once it has
/// ended, whatever ends it: a handle without PROCESS_TERMINATE waits for the process to end by
/// itself. `process` needs SYNCHRONIZE. Defined with the child processes (process_win32.cpp).
void end_process(HANDLE process) noexcept;

/// WindowsError (win_error.hpp) for GetLastError(), with `what` before the system's message.
[[noreturn]] void throw_last_error(const std::string& what);

} // namespace vantrel::platform
