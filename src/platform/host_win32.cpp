#include "platform/host.hpp"

#include "platform/fs_path.hpp"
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

/// A function from a system DLL, typed: GetProcAddress returns a FARPROC for every function,
/// and a cast through void(*)() is the one GCC accepts without -Wcast-function-type.
template <class Function> Function system_function(HMODULE module, const char* name) {
    FARPROC address = GetProcAddress(module, name);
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

std::string declare_dpi_awareness() noexcept {
    // shcore.dll exists from Windows 8.1 on; its PROCESS_SYSTEM_DPI_AWARE is 1.
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll")) {
        using SetAwareness = HRESULT(WINAPI*)(int);
        auto set_awareness = system_function<SetAwareness>(shcore, "SetProcessDpiAwareness");
        if (set_awareness != nullptr) {
            set_awareness(1);
            FreeLibrary(shcore); // the setting belongs to the process, not to the DLL
            return "shcore";
        }
        FreeLibrary(shcore);
    }
    if (HMODULE user32 = LoadLibraryW(L"user32.dll")) {
        using SetAware = BOOL(WINAPI*)();
        auto set_aware = system_function<SetAware>(user32, "SetProcessDPIAware");
        if (set_aware != nullptr) {
            set_aware();
            FreeLibrary(user32);
            return "user32";
        }
        FreeLibrary(user32);
    }
    return {};
}

} // namespace vantrel::platform
