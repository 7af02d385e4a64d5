#pragma once
// What the package helpers print: one "field=value" line, the value in UTF-8.

#include <windows.h>

#include <cstdio>
#include <string>

inline void print_field(const char* field, const wchar_t* value) {
    int size = WideCharToMultiByte(CP_UTF8, 0, value, -1, nullptr, 0, nullptr, nullptr);
    std::string utf8(size > 0 ? size - 1 : 0, '\0');
    if (size > 1)
        WideCharToMultiByte(CP_UTF8, 0, value, -1, utf8.data(), size, nullptr, nullptr);
    std::printf("%s=%s\n", field, utf8.c_str());
}
