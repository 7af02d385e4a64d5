#pragma once
// App Execution Aliases: the empty-looking files in %LOCALAPPDATA%\Microsoft\WindowsApps that
// Windows starts as a packaged program. Their reparse data names the program they start; the
// reading of that data is a pure function of its bytes, the reading of a file is per system.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantrel::platform {

/// IO_REPARSE_TAG_APPEXECLINK (winnt.h).
inline constexpr std::uint32_t APP_EXEC_LINK_TAG = 0x8000001B;

/// The target path, in UTF-8, of the App Execution Alias whose whole reparse buffer (as
/// FSCTL_GET_REPARSE_POINT gives it: tag, data length, reserved word, then the data) is
/// `reparse_buffer`. The data is a little-endian version, 3, then NUL-terminated UTF-16LE
/// strings: package id, application id, target path, and possibly more, which are ignored.
/// nullopt for any other bytes: shorter than the header or than the declared data length,
/// another tag, another version, an odd number of string bytes, fewer than three terminated
/// strings, an empty target. Bytes past the declared length are not read. An unpaired
/// surrogate becomes U+FFFD, as the system's own conversion does. Safe on any bytes.
std::optional<std::string> app_exec_link_target(std::span<const std::byte> reparse_buffer);

/// Whether an alias target is the App Installer's Python redirector, which only points the
/// user to the Store and exits with 9009: its file name (after the last `\` or `/`) is
/// AppInstallerPythonRedirector.exe, ASCII case ignored.
bool is_python_redirector(std::string_view target);

/// The target of `path` (UTF-8) when `path` itself is an App Execution Alias whose reparse data
/// reads and parses; nullopt for anything else: no such entry, a file, folder or reparse point
/// of another kind, data that cannot be read. Always nullopt on POSIX, which has no such
/// aliases. Reads only; any thread.
std::optional<std::string> read_app_exec_link_target(const std::string& path);

} // namespace vantrel::platform
