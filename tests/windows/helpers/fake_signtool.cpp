// Test helper: a stand-in signtool. Records what it was started with, prints and exits as told
// by the environment:
//   FAKE_SIGNTOOL_RECORD  folder for "argv" (the C runtime's arguments in UTF-8, each ending in
//                         a NUL byte), "cmdline" (the raw command line in UTF-8) and "pfx" (a
//                         copy of the certificate file after /f, as it was while we ran)
//   FAKE_SIGNTOOL_STDOUT  file copied byte for byte to standard output
//   FAKE_SIGNTOOL_STDERR  file copied byte for byte to standard error
//   FAKE_SIGNTOOL_HOLD    after recording, wait (up to 60 s) until this file exists
//   FAKE_SIGNTOOL_EXIT    exit code, an unsigned decimal number (0 by default)

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include "print_field.hpp"

namespace {

void write_file(const std::wstring& path, const std::string& bytes) {
    if (FILE* f = _wfopen(path.c_str(), L"wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}

void copy_to(const wchar_t* variable, FILE* stream) {
    const wchar_t* path = _wgetenv(variable);
    if (path == nullptr)
        return;
    if (FILE* f = _wfopen(path, L"rb")) {
        char buffer[4096];
        for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            std::fwrite(buffer, 1, n, stream);
        std::fclose(f);
    }
    std::fflush(stream);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (const wchar_t* record = _wgetenv(L"FAKE_SIGNTOOL_RECORD")) {
        std::string args;
        for (int i = 0; i < argc; ++i) {
            args += utf8(argv[i]);
            args += '\0';
        }
        write_file(std::wstring(record) + L"\\argv", args);
        write_file(std::wstring(record) + L"\\cmdline", utf8(GetCommandLineW()));
        for (int i = 1; i + 1 < argc; ++i)
            if (std::wcscmp(argv[i], L"/f") == 0)
                CopyFileW(argv[i + 1], (std::wstring(record) + L"\\pfx").c_str(), FALSE);
    }
    if (const wchar_t* hold = _wgetenv(L"FAKE_SIGNTOOL_HOLD"))
        for (int i = 0; i < 1200 && GetFileAttributesW(hold) == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(50);
    // Bytes as given: text mode would turn each "\n" into "\r\n".
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    copy_to(L"FAKE_SIGNTOOL_STDOUT", stdout);
    copy_to(L"FAKE_SIGNTOOL_STDERR", stderr);
    const wchar_t* code = _wgetenv(L"FAKE_SIGNTOOL_EXIT");
    ExitProcess(code ? static_cast<UINT>(std::wcstoul(code, nullptr, 10)) : 0);
}
