// Test helper: reads a program's VERSIONINFO resource through GetFileVersionInfoW, as
// Explorer's Details tab does, and prints UTF-8 lines "<field>=<value>": fixed (the binary
// product version, a.b.c.d), then ProductName, ProductVersion, FileVersion, FileDescription
// and CompanyName from its first string table. Exit code 2 when the file has no such resource.

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "print_field.hpp"

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: version_info FILE\n");
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    DWORD size = GetFileVersionInfoSizeW(argv[1], nullptr);
    if (size == 0)
        return 2;
    std::vector<unsigned char> data(size);
    if (!GetFileVersionInfoW(argv[1], 0, size, data.data()))
        return 2;

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) ||
        length < sizeof(VS_FIXEDFILEINFO))
        return 2;
    std::printf("fixed=%u.%u.%u.%u\n", unsigned{HIWORD(fixed->dwProductVersionMS)},
                unsigned{LOWORD(fixed->dwProductVersionMS)},
                unsigned{HIWORD(fixed->dwProductVersionLS)},
                unsigned{LOWORD(fixed->dwProductVersionLS)});

    struct Translation {
        WORD language;
        WORD code_page;
    };
    Translation* translations = nullptr;
    if (!VerQueryValueW(data.data(), L"\\VarFileInfo\\Translation",
                        reinterpret_cast<void**>(&translations), &length) ||
        length < sizeof(Translation))
        return 2;
    wchar_t table[32];
    swprintf(table, 32, L"\\StringFileInfo\\%04x%04x\\", translations[0].language,
             translations[0].code_page);
    for (const wchar_t* name :
         {L"ProductName", L"ProductVersion", L"FileVersion", L"FileDescription", L"CompanyName"}) {
        wchar_t* value = nullptr;
        std::wstring query = std::wstring(table) + name;
        if (VerQueryValueW(data.data(), query.c_str(), reinterpret_cast<void**>(&value), &length)) {
            std::string field(name, name + std::wcslen(name));
            print_field(field.c_str(), value);
        }
    }
    return 0;
}
