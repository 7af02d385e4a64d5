#pragma once
// What the Windows tests share: the helper programs beside the test binary, a scratch folder,
// an environment variable set for one scope, Linux calls made from under wine.

#include "platform/fs_path.hpp"
#include "platform/glob_paths.hpp"
#include "platform/host.hpp"
#include "platform/process.hpp"
#include "platform/search_path.hpp"
#include "platform/utf16.hpp"
#include "platform/win_handle.hpp"

#include <cstddef>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::testing_windows {

/// Absolute path of a helper program (argecho, writer, reader) built beside the tests.
inline std::string helper(const std::string& name) {
    return platform::executable_folder() + "\\" + name + ".exe";
}

/// Everything a merged-mode child writes, to its end.
inline std::string read_all(platform::ChildProcess& child) {
    std::string output;
    char buffer[4096];
    while (std::size_t n = child.read(buffer, sizeof buffer))
        output.append(buffer, n);
    return output;
}

/// A merged-mode child's output up to and including the first `line` ("" if it ends before).
inline std::string read_through(platform::ChildProcess& child, const std::string& line) {
    std::string output;
    char buffer[256];
    while (output.find(line) == std::string::npos) {
        std::size_t n = child.read(buffer, sizeof buffer);
        if (n == 0)
            return {};
        output.append(buffer, n);
    }
    return output;
}

/// One parser's view of argv, as UTF-16 strings.
using Args = std::vector<std::wstring>;

/// Parses argecho's report into the C runtime's and CommandLineToArgvW's argument lists.
inline std::pair<Args, Args> parse_report(const std::string& report) {
    Args crt, shell;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string parser, count;
        int index = 0;
        fields >> parser >> index >> count;
        std::wstring arg;
        for (std::string unit; fields >> unit;)
            arg += static_cast<wchar_t>(std::stoul(unit, nullptr, 16));
        (parser == "crt" ? crt : shell).push_back(arg);
    }
    return {crt, shell};
}

/// A fresh folder in the temporary folder (its name may be given), removed with its content.
class ScratchFolder {
  public:
    explicit ScratchFolder(const std::string& name = "vantrel-test") {
        std::filesystem::path base = std::filesystem::temp_directory_path();
        for (int i = 0;; ++i) {
            path_ = base / platform::to_path(name + "-" + std::to_string(GetCurrentProcessId()) +
                                             "-" + std::to_string(i));
            if (std::filesystem::create_directory(path_))
                break;
        }
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string path() const { return platform::from_path(path_); }
    std::string at(const std::string& relative) const {
        return platform::from_path((path_ / platform::to_path(relative)).make_preferred());
    }

  private:
    std::filesystem::path path_;
};

/// Creates a file (and the folders above it) holding `content`.
inline void make_file(const std::string& path, const std::string& content = "MZ") {
    std::filesystem::path p = platform::to_path(path);
    std::filesystem::create_directories(p.parent_path());
    HANDLE file = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        platform::throw_last_error("creating " + path);
    DWORD written = 0;
    WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
    CloseHandle(file);
}

/// Sets an environment variable (or unsets it, given nullptr) for the life of the object and
/// puts back what was there.
class ScopedVariable {
  public:
    ScopedVariable(const wchar_t* name, const std::string& value) : ScopedVariable(name) {
        SetEnvironmentVariableW(name, platform::widen(value).c_str());
    }
    ScopedVariable(const wchar_t* name, std::nullptr_t) : ScopedVariable(name) {
        SetEnvironmentVariableW(name, nullptr);
    }
    ~ScopedVariable() { SetEnvironmentVariableW(name_, had_ ? saved_.c_str() : nullptr); }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

  private:
    explicit ScopedVariable(const wchar_t* name) : name_(name) {
        std::vector<wchar_t> buffer(32768);
        DWORD n = GetEnvironmentVariableW(name, buffer.data(), static_cast<DWORD>(buffer.size()));
        had_ = n > 0;
        saved_.assign(buffer.data(), n);
    }
    const wchar_t* name_;
    bool had_ = false;
    std::wstring saved_;
};

/// A path's Unix name under wine (wine_get_unix_file_name), owned; empty where the call is
/// missing or the path has none.
struct HeapFreer {
    void operator()(char* p) const { HeapFree(GetProcessHeap(), 0, p); }
};
using UnixName = std::unique_ptr<char, HeapFreer>;
inline UnixName unix_name_under_wine(const std::string& path) {
    using Convert = char*(CDECL*)(const wchar_t*);
    auto convert = reinterpret_cast<Convert>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    return UnixName(convert ? convert(platform::widen(path).c_str()) : nullptr);
}

/// Under wine, Linux's system call `number` on the Unix names of `first` and, if not empty,
/// `second`; -1 elsewhere. Why tests need it: wine 8.0 makes no junction
/// (FSCTL_SET_REPARSE_POINT fails with ERROR_NOT_SUPPORTED, `mklink /J` fails,
/// CreateSymbolicLinkW is a stub that makes nothing), yet shows a Unix symbolic link as a
/// folder with FILE_ATTRIBUTE_REPARSE_POINT, which is what a junction looks like to a walk.
/// Code under wine runs as a Linux process and may make and remove such a link itself.
inline long linux_call_under_wine(long number, const std::string& first,
                                  const std::string& second) {
#if defined(__x86_64__)
    const UnixName a = unix_name_under_wine(first);
    const UnixName b = second.empty() ? UnixName() : unix_name_under_wine(second);
    long result = -1;
    if (a && (second.empty() || b)) {
        asm volatile("syscall"
                     : "=a"(result)
                     : "0"(number), "D"(a.get()), "S"(b.get())
                     : "rcx", "r11", "memory");
    }
    return result;
#else
    (void)number;
    (void)first;
    (void)second;
    return -1;
#endif
}

/// Linux's numbers for those calls on x86_64.
inline constexpr long LINUX_UNLINK = 87, LINUX_SYMLINK = 88;

/// Under wine, Linux's chmod of `path`'s Unix name to `mode`; -1 elsewhere. Wine keeps no
/// access list of its own on a file: it makes one from the Unix permissions.
inline long linux_chmod_under_wine(const std::string& path, long mode) {
#if defined(__x86_64__)
    const UnixName name = unix_name_under_wine(path);
    long result = -1;
    if (name) {
        asm volatile("syscall"
                     : "=a"(result)
                     : "0"(90L), "D"(name.get()), "S"(mode)
                     : "rcx", "r11", "memory");
    }
    return result;
#else
    (void)path;
    (void)mode;
    return -1;
#endif
}

} // namespace vantrel::testing_windows
