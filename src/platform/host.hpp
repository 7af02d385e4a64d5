#pragma once
// Facts about the machine we run on.

#include <string>

namespace vantrel::platform {

/// The host systems the program tells apart, as host_system_name() names them.
inline constexpr const char* WINDOWS = "Windows";
inline constexpr const char* DARWIN = "Darwin"; ///< macOS
inline constexpr const char* LINUX = "Linux";

/// WINDOWS, DARWIN, LINUX or the uname sysname of another system.
std::string host_system_name();
/// True when pointers are 8 bytes wide.
constexpr bool is_64bit_process() {
    return sizeof(void*) == 8;
}
/// The user's home folder (USERPROFILE on Windows, HOME or the passwd entry elsewhere).
std::string home_folder();
/// Folder holding the running executable ("" when unknown).
std::string executable_folder();
/// The form in which this system's file names compare equal: upper case on Windows (whose file
/// systems ignore case), unchanged elsewhere.
std::string file_name_key(const std::string& name);

/// Tells the person why the program cannot start: on stderr, and on Windows, where a window
/// program has no console, in a message box as well (whatever bytes `message` holds). Throws
/// nothing: a start-up that fails must end in this message, never in std::terminate.
void tell_startup_failure(const std::string& message) noexcept;

/// Where declare_dpi_awareness finds a system function: the address of `function` in the
/// system library `library` ("shcore.dll"), or null when either cannot be had.
using SystemFunctionLookup = void* (*)(const wchar_t* library, const char* function);

/// On Windows: SetProcessDpiAwareness(1) from shcore, else SetProcessDPIAware from user32,
/// both found at run time through `lookup`; results ignored. Call before the first window:
/// a window keeps the DPI context it was made in. No-op elsewhere. Returns which call was made
/// ("shcore", "user32" or "") for tests.
std::string declare_dpi_awareness(SystemFunctionLookup lookup) noexcept;
/// The same with the system's own libraries, loaded from the system folder.
std::string declare_dpi_awareness() noexcept;

} // namespace vantrel::platform
