#include "platform/win_handle.hpp"

#include <climits>
#include <stdexcept>
#include <system_error>

namespace vantrel::platform {
namespace {

int checked_length(std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("text too long for a Windows conversion");
    return static_cast<int>(size);
}

} // namespace

std::wstring widen(std::string_view utf8) {
    if (utf8.empty())
        return {};
    int length = checked_length(utf8.size());
    int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, nullptr, 0);
    if (wide == 0)
        throw_last_error("converting UTF-8 to UTF-16");
    std::wstring result(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, result.data(), wide);
    return result;
}

std::string narrow(std::wstring_view utf16) {
    if (utf16.empty())
        return {};
    int length = checked_length(utf16.size());
    int bytes = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (bytes == 0)
        throw_last_error("converting UTF-16 to UTF-8");
    std::string result(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, result.data(), bytes, nullptr, nullptr);
    return result;
}

std::string environment_value(const wchar_t* name) {
    std::wstring value(256, L'\0');
    for (;;) {
        DWORD n = GetEnvironmentVariableW(name, value.data(), static_cast<DWORD>(value.size()));
        if (n == 0)
            return {};
        if (n < value.size()) {
            value.resize(n);
            return narrow(value);
        }
        value.resize(n); // n counts the terminating null when the buffer was too small
    }
}

void throw_last_error(const std::string& what) {
    DWORD error = GetLastError();
    throw std::system_error(static_cast<int>(error), std::system_category(), what);
}

} // namespace vantrel::platform
