#pragma once
// Win32 HANDLEs with one owner, and the two calls every Win32 source needs beside them: an
// environment variable read through the wide API and the last error thrown.

#include "platform/unique_handle.hpp"

#include <string>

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

/// An environment variable's value (UTF-8); "" when unset or empty.
std::string environment_value(const wchar_t* name);

/// WindowsError (win_error.hpp) for GetLastError(), with `what` before the system's message.
[[noreturn]] void throw_last_error(const std::string& what);

} // namespace vantrel::platform
