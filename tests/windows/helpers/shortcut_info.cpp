// Test helper: reads a shell shortcut (.lnk) through IShellLinkW, as Explorer and the Start
// menu do, and prints what it holds as UTF-8 lines "<field>=<value>": target, arguments,
// working_dir, icon (path,index) and description. Exit code 2 when it cannot be read.

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "print_field.hpp"

#include <objbase.h>
#include <shlobj.h>

int wmain(int argc, wchar_t** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: shortcut_info FILE.lnk\n");
        return 2;
    }
    // "\n", not "\r\n": the test compares the lines as they are.
    _setmode(_fileno(stdout), _O_BINARY);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 2;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    int result = 2;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link))) &&
        SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) &&
        SUCCEEDED(file->Load(argv[1], STGM_READ))) {
        wchar_t text[MAX_PATH * 2] = {};
        int index = 0;
        // The raw path, without resolving: the test asks what was written.
        if (SUCCEEDED(link->GetPath(text, MAX_PATH * 2, nullptr, SLGP_RAWPATH)))
            print_field("target", text);
        text[0] = L'\0';
        if (SUCCEEDED(link->GetArguments(text, MAX_PATH * 2)))
            print_field("arguments", text);
        text[0] = L'\0';
        if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH * 2)))
            print_field("working_dir", text);
        text[0] = L'\0';
        if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH * 2, &index))) {
            std::wstring icon = std::wstring(text) + L"," + std::to_wstring(index);
            print_field("icon", icon.c_str());
        }
        text[0] = L'\0';
        if (SUCCEEDED(link->GetDescription(text, MAX_PATH * 2)))
            print_field("description", text);
        result = 0;
    }
    if (file != nullptr)
        file->Release();
    if (link != nullptr)
        link->Release();
    CoUninitialize();
    return result;
}
