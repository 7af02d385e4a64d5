#pragma once
// Windows' own words for an error code, in the user's language and as UTF-8, and the
// exceptions and texts built from them.

#include "platform/win_handle.hpp"

#include <string>
#include <string_view>
#include <system_error>

namespace vantrel::platform {

/// The system's message for a Win32 error code or an HRESULT, as FormatMessageW gives it in the
/// user's language, converted to UTF-8, without the line break and the final full stop Windows
/// ends its messages with ("." or the ideographic "。"). "error N" (an HRESULT in hex) when the
/// system has no text for it. Throws nothing but std::bad_alloc.
std::string windows_error_message(DWORD code);

/// A std::system_error for a Win32 error code whose what() is "<what>: <windows_error_message>".
/// The code stays in std::system_category(), so it compares as any other. (What
/// std::system_category().message() gives under mingw-w64 is FormatMessageA's text, in the ANSI
/// code page: no use to a log or to Tcl, which take UTF-8.)
class WindowsError : public std::system_error {
  public:
    WindowsError(DWORD code, const std::string& what);
    const char* what() const noexcept override { return what_.c_str(); }

  private:
    std::string what_;
};

/// Throws WindowsError(code, what).
[[noreturn]] void throw_windows_error(DWORD code, const std::string& what);

/// The text of the message box that tells why the program cannot start, from the UTF-8
/// `message`: every byte that is no UTF-8 becomes U+FFFD and the rest is kept.
std::wstring startup_failure_text(std::string_view message);

} // namespace vantrel::platform
