// Test helper: what Windows takes from a program's application manifest.
//   manifest_info FILE      reads FILE's manifest (resource 1 of type RT_MANIFEST) and prints
//                           it, then builds the activation context Windows builds from it at
//                           process creation and prints what the system reads back from that
//                           context, one "<name>=<value>" line each:
//                             run_level     1 for asInvoker (ACTCTX_RUN_LEVEL_AS_INVOKER)
//                             supported_os  the supportedOS GUIDs, in order, blank-separated
//                             dpiAware      longPathAware   the windowsSettings values
//                             comctl32      the comctl32.dll loaded in the context (its path)
//   manifest_info --modules NAME   prints the full path of every module loaded in the running
//                           process whose executable is NAME, one per line
// Exit code 2 when the file has no manifest or no such process runs.

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>

#include <windows.h>

#include "print_field.hpp"

#include <tlhelp32.h>

namespace {

int print_manifest(const wchar_t* file) {
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    HRSRC resource =
        module ? FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)) : nullptr;
    if (resource == nullptr) {
        std::fprintf(stderr, "manifest_info: no manifest in the file\n");
        return 2;
    }
    const DWORD size = SizeofResource(module, resource);
    const void* bytes = LockResource(LoadResource(module, resource));
    std::fwrite(bytes, 1, size, stdout);
    std::printf("\n");
    FreeLibrary(module);

    ACTCTXW request{};
    request.cbSize = sizeof request;
    request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
    request.lpSource = file;
    request.lpResourceName = MAKEINTRESOURCEW(1);
    HANDLE context = CreateActCtxW(&request);
    if (context == INVALID_HANDLE_VALUE) {
        std::printf("activation_context=failed %lu\n", GetLastError());
        return 1;
    }

    ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION run_level{};
    SIZE_T written = 0;
    if (QueryActCtxW(0, context, nullptr, RunlevelInformationInActivationContext, &run_level,
                     sizeof run_level, &written))
        std::printf("run_level=%d\n", static_cast<int>(run_level.RunLevel));

    alignas(8) unsigned char buffer[4096];
    if (QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, buffer,
                     sizeof buffer, &written)) {
        // Newer systems (and wine) end each element with a 64-bit MaxVersionTested that older
        // headers (mingw-w64's) lack, which also aligns the first element to 8 bytes: read the
        // layout the system wrote.
        const DWORD count = *reinterpret_cast<const DWORD*>(buffer);
        const std::size_t old_first =
            offsetof(ACTIVATION_CONTEXT_COMPATIBILITY_INFORMATION, Elements);
        const bool old_layout =
            written == old_first + count * sizeof(COMPATIBILITY_CONTEXT_ELEMENT);
        const std::size_t first = old_layout ? old_first : 8;
        const std::size_t stride = old_layout ? sizeof(COMPATIBILITY_CONTEXT_ELEMENT)
                                   : count    ? (written - 8) / count
                                              : 0;
        std::printf("supported_os=");
        const char* separator = "";
        for (DWORD i = 0; i < count; ++i) {
            COMPATIBILITY_CONTEXT_ELEMENT element;
            std::memcpy(&element, buffer + first + i * stride, sizeof element);
            if (element.Type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS)
                continue;
            wchar_t guid[64];
            StringFromGUID2(element.Id, guid, 64);
            std::printf("%s%s", separator, utf8(guid).c_str());
            separator = " ";
        }
        std::printf("\n");
    }

    struct Setting {
        const wchar_t* space;
        const wchar_t* name;
    };
    for (const Setting& setting :
         {Setting{L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"},
          Setting{L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"longPathAware"}}) {
        wchar_t value[64] = L"";
        SIZE_T length = 0;
        if (QueryActCtxSettingsW(0, context, setting.space, setting.name, value, 64, &length))
            std::printf("%s=%s\n", utf8(setting.name).c_str(), utf8(value).c_str());
        else
            std::printf("%s=(unread: %lu)\n", utf8(setting.name).c_str(), GetLastError());
    }

    // Common Controls 6 lives in the side-by-side store; the system folder's comctl32.dll is
    // the old one. (Its DllGetVersion is no proof: wine's answers 5.81 for both.)
    ULONG_PTR cookie = 0;
    if (ActivateActCtx(context, &cookie)) {
        if (HMODULE comctl = LoadLibraryW(L"comctl32.dll")) {
            wchar_t path[MAX_PATH] = L"";
            GetModuleFileNameW(comctl, path, MAX_PATH);
            std::printf("comctl32=%s\n", utf8(path).c_str());
        }
        DeactivateActCtx(0, cookie);
    }
    ReleaseActCtx(context);
    return 0;
}

int print_modules(const wchar_t* name) {
    DWORD pid = 0;
    HANDLE processes = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32W process{};
    process.dwSize = sizeof process;
    for (BOOL more = Process32FirstW(processes, &process); more && pid == 0;
         more = Process32NextW(processes, &process))
        if (_wcsicmp(process.szExeFile, name) == 0)
            pid = process.th32ProcessID;
    CloseHandle(processes);
    if (pid == 0) {
        std::fprintf(stderr, "manifest_info: no process %s\n", utf8(name).c_str());
        return 2;
    }
    HANDLE modules = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    MODULEENTRY32W module{};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(modules, &module); more; more = Module32NextW(modules, &module))
        std::printf("%s\n", utf8(module.szExePath).c_str());
    CloseHandle(modules);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc == 2)
        return print_manifest(argv[1]);
    if (argc == 3 && std::wcscmp(argv[1], L"--modules") == 0)
        return print_modules(argv[2]);
    std::fprintf(stderr, "usage: manifest_info FILE | manifest_info --modules NAME\n");
    return 2;
}
