#include "platform/win_error.hpp"

#include "platform/utf16.hpp"
#include "platform/win_handle.hpp"

#include <cstdio>

namespace vantrel::platform {
namespace {

/// FormatMessageW's text for `code` as it stands, "" when there is none.
std::wstring system_text(DWORD code) {
    wchar_t* buffer = nullptr;
    // No inserts: a message with "%1" would otherwise read arguments we do not pass. Language 0
    // is the thread's, then the user's, then the system's language.
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    if (length == 0 || buffer == nullptr)
        return {};
    struct Free {
        wchar_t* buffer;
        ~Free() { LocalFree(buffer); }
    } free{buffer};
    return std::wstring(buffer, length);
}

} // namespace

std::string windows_error_message(DWORD code) {
    std::wstring text = system_text(code);
    // Windows ends its messages with a line break ("\r\n"), sometimes after a blank.
    while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ' ||
                             text.back() == L'\t'))
        text.pop_back();
    // The full stop goes: the message is one clause of our own sentence. Japanese and Chinese
    // texts end with the ideographic one.
    if (!text.empty() && (text.back() == L'.' || text.back() == L'\x3002'))
        text.pop_back();
    if (!text.empty())
        return narrow(text);
    char number[32];
    // HRESULTs read in hex (0x80070005); Win32 codes in decimal as Windows documents them.
    std::snprintf(number, sizeof number, code >= 0x80000000u ? "error 0x%08lX" : "error %lu",
                  static_cast<unsigned long>(code));
    return number;
}

WindowsError::WindowsError(DWORD code, const std::string& what)
    : std::system_error(static_cast<int>(code), std::system_category(), what),
      what_(what + ": " + windows_error_message(code)) {}

void throw_windows_error(DWORD code, const std::string& what) {
    throw WindowsError(code, what);
}

std::wstring startup_failure_text(std::string_view message) {
    std::wstring text = widen(message);
    return text.empty() ? L"unknown error" : text;
}

} // namespace vantrel::platform
