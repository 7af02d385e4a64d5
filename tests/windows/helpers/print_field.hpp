#pragma once
// What the test helpers print: UTF-16 text from Windows as UTF-8, and one "field=value" line.

#include <windows.h>

#include <cstdio>
#include <string>

inline std::string utf8(const wchar_t* text) {
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size > 0 ? size - 1 : 0), '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    return out;
}

inline void print_field(const char* field, const wchar_t* value) {
    std::printf("%s=%s\n", field, utf8(value).c_str());
}
