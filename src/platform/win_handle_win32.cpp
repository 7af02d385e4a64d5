#include "platform/win_handle.hpp"

#include "platform/utf16.hpp"
#include "platform/win_error.hpp"

namespace vantrel::platform {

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
    throw_windows_error(GetLastError(), what);
}

} // namespace vantrel::platform
