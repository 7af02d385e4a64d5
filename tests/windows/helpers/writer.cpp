// Test helper: carries out its arguments in order, writing straight to the standard handles
// (no C runtime buffering, so each write reaches the pipe at once):
//   out=TEXT    writes TEXT (as UTF-8) to stdout        err=TEXT   the same to stderr
//   err-mb      writes 1 MiB of 'e' to stderr
//   wait=PATH   waits until PATH exists (gives up after about 20 s, writing "gave up" to stdout)
//   cwd         writes the current folder (UTF-8) to stdout
//   pid         writes the process id and a newline to stdout
//   leak=HEX    writes "leaked" through handle value HEX, if that is a handle here at all
//   exit=N      ends with ExitProcess(N); N decimal or 0x-prefixed hex
//   hold=PATH   opens the existing PATH sharing nothing (as a virus scanner may), until release
//               or the end; writes "held\n" to stdout once it is open, "not held\n" if it failed
//   release     closes what hold opened
//   sleep=MS    sleeps MS milliseconds

#include <cstdlib>
#include <string>
#include <vector>

#include <windows.h>

namespace {

std::string utf8(const std::wstring& text) {
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                nullptr, nullptr);
    std::string bytes(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), bytes.data(), n,
                        nullptr, nullptr);
    return bytes;
}

void write(DWORD which, const std::string& bytes) {
    HANDLE handle = GetStdHandle(which);
    std::size_t done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data() + done, static_cast<DWORD>(bytes.size() - done),
                       &written, nullptr))
            ExitProcess(90);
        done += written;
    }
}

bool starts_with(const std::wstring& text, const wchar_t* prefix, std::wstring& rest) {
    std::wstring p(prefix);
    if (text.compare(0, p.size(), p) != 0)
        return false;
    rest = text.substr(p.size());
    return true;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    HANDLE held = INVALID_HANDLE_VALUE;
    for (int i = 1; i < argc; ++i) {
        std::wstring arg = argv[i], value;
        if (starts_with(arg, L"out=", value)) {
            write(STD_OUTPUT_HANDLE, utf8(value));
        } else if (starts_with(arg, L"err=", value)) {
            write(STD_ERROR_HANDLE, utf8(value));
        } else if (arg == L"err-mb") {
            write(STD_ERROR_HANDLE, std::string(1 << 20, 'e'));
        } else if (starts_with(arg, L"wait=", value)) {
            int tries = 0;
            while (GetFileAttributesW(value.c_str()) == INVALID_FILE_ATTRIBUTES && tries++ < 2000)
                Sleep(10);
            if (tries > 2000)
                write(STD_OUTPUT_HANDLE, "gave up");
        } else if (arg == L"cwd") {
            wchar_t folder[MAX_PATH * 2];
            DWORD n = GetCurrentDirectoryW(MAX_PATH * 2, folder);
            write(STD_OUTPUT_HANDLE, utf8(std::wstring(folder, n)));
        } else if (arg == L"pid") {
            write(STD_OUTPUT_HANDLE, std::to_string(GetCurrentProcessId()) + "\n");
        } else if (starts_with(arg, L"leak=", value)) {
            auto handle = reinterpret_cast<HANDLE>(std::wcstoull(value.c_str(), nullptr, 16));
            DWORD written = 0;
            WriteFile(handle, "leaked", 6, &written, nullptr);
        } else if (starts_with(arg, L"hold=", value)) {
            held = CreateFileW(value.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
            write(STD_OUTPUT_HANDLE, held == INVALID_HANDLE_VALUE ? "not held\n" : "held\n");
        } else if (arg == L"release") {
            if (held != INVALID_HANDLE_VALUE)
                CloseHandle(held);
            held = INVALID_HANDLE_VALUE;
        } else if (starts_with(arg, L"sleep=", value)) {
            Sleep(static_cast<DWORD>(std::wcstoul(value.c_str(), nullptr, 10)));
        } else if (starts_with(arg, L"exit=", value)) {
            ExitProcess(static_cast<UINT>(std::wcstoul(value.c_str(), nullptr, 0)));
        } else {
            write(STD_ERROR_HANDLE, "writer: unknown command\n");
            return 99;
        }
    }
    return 0;
}
