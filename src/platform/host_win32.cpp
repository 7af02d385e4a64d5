#include "platform/host.hpp"

#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"

#include <cstdio>
#include <cwctype>
#include <filesystem>

namespace vantrel::platform {

void tell_startup_failure(const std::string& message) noexcept {
    std::fprintf(stderr, "vantrel: %s\n", message.c_str());
    try {
        MessageBoxW(nullptr, startup_failure_text(message).c_str(), L"Vantrel cannot start",
                    MB_OK | MB_ICONERROR);
    } catch (...) {
        // Out of memory for the text: the box still says that the program cannot start.
        MessageBoxW(nullptr, L"The program ran out of memory.", L"Vantrel cannot start",
                    MB_OK | MB_ICONERROR);
    }
}
namespace {

/// A function found by a SystemFunctionLookup, typed: GetProcAddress returns every function as
/// one type, and a cast through void(*)() is the one GCC accepts without -Wcast-function-type.
template <class Function> Function as_function(void* address) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(address));
}

} // namespace

std::string host_system_name() {
    return platform::WINDOWS;
}

std::string home_folder() {
    std::string profile = environment_value(L"USERPROFILE");
    if (!profile.empty())
        return profile;
    std::string drive = environment_value(L"HOMEDRIVE");
    std::string path = environment_value(L"HOMEPATH");
    return drive.empty() || path.empty() ? std::string() : drive + path;
}

std::string executable_folder() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (n == 0)
            return {};
        if (n < path.size()) {
            path.resize(n);
            break;
        }
        path.resize(path.size() * 2); // truncated: the result filled the whole buffer
    }
    return narrow(std::filesystem::path(path).parent_path().native());
}

std::string file_name_key(const std::string& name) {
    std::wstring wide = widen(name);
    if (wide.empty())
        return {};
    // The invariant locale's upper case is what NTFS's own case table is built from.
    int n = LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                          static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr, 0);
    if (n <= 0)
        return name;
    std::wstring upper(static_cast<std::size_t>(n), L'\0');
    LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, wide.data(),
                  static_cast<int>(wide.size()), upper.data(), n, nullptr, nullptr, 0);
    return narrow(upper);
}

namespace {

void* system_library_function(const wchar_t* library, const char* function) {
    // From the system folder only, never from the program's or the working folder. The
    // library stays loaded: the DPI setting belongs to the process, and user32 is loaded anyway.
    HMODULE module = LoadLibraryExW(library, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    if (module == nullptr)
        return nullptr;
    return reinterpret_cast<void*>(GetProcAddress(module, function));
}

} // namespace

std::string declare_dpi_awareness(SystemFunctionLookup lookup) noexcept {
    // shcore.dll exists from Windows 8.1 on; its PROCESS_SYSTEM_DPI_AWARE is 1. Where the
    // manifest already made the process DPI aware, the call changes nothing (E_ACCESSDENIED):
    // the result is not examined.
    if (void* address = lookup(L"shcore.dll", "SetProcessDpiAwareness")) {
        using SetAwareness = HRESULT(WINAPI*)(int);
        as_function<SetAwareness>(address)(1);
        return "shcore";
    }
    // Windows Vista to 8: system DPI aware is the only kind there is.
    if (void* address = lookup(L"user32.dll", "SetProcessDPIAware")) {
        using SetAware = BOOL(WINAPI*)();
        as_function<SetAware>(address)();
        return "user32";
    }
    return {};
}

std::string declare_dpi_awareness() noexcept {
    return declare_dpi_awareness(system_library_function);
}

} // namespace vantrel::platform
