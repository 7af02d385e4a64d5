// Test helper: a stand-in for "python -m PyInstaller". Records its arguments (UTF-8, each ending
// in a NUL byte) in the file FAKE_PYTHON_RECORD names, prints a few lines as PyInstaller does
// on its standard error, makes dist\<script name without its extension>.exe in its working
// folder and exits with 0. With FAKE_PYTHON_HOLD set to a file name, it waits after its first
// line until that file exists (at most a minute), so a test can see the line while it runs.
// With FAKE_PYTHON_EXIT set (decimal, or hex with 0x), it ends with that code after its work,
// as an interpreter that crashed at the end (0xC0000005) would.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <windows.h>

namespace {

std::string utf8(const std::wstring& text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), out.data(), size,
                        nullptr, nullptr);
    return out;
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (const wchar_t* record = _wgetenv(L"FAKE_PYTHON_RECORD")) {
        std::string args;
        for (int i = 0; i < argc; ++i)
            args += utf8(argv[i]) + '\0';
        if (FILE* f = _wfopen(record, L"wb")) {
            std::fwrite(args.data(), 1, args.size(), f);
            std::fclose(f);
        }
    }
    std::fputs("120 INFO: PyInstaller: 6.11.0\n", stderr);
    std::fflush(stderr);
    if (const wchar_t* hold = _wgetenv(L"FAKE_PYTHON_HOLD"))
        for (int i = 0; i < 1200 && GetFileAttributesW(hold) == INVALID_FILE_ATTRIBUTES; ++i)
            Sleep(50);
    std::fputs("4733 INFO: Building PKG (CArchive) stand-in.pkg\n", stderr);
    std::fputs("7263 INFO: Building EXE from EXE-00.toc completed successfully.\n", stderr);
    std::fflush(stderr);
    if (argc > 1) {
        std::wstring script = argv[argc - 1];
        const std::size_t slash = script.find_last_of(L"\\/");
        std::wstring name = slash == std::wstring::npos ? script : script.substr(slash + 1);
        const std::size_t dot = name.find_last_of(L'.');
        if (dot != std::wstring::npos)
            name.resize(dot);
        CreateDirectoryW(L"dist", nullptr);
        if (FILE* f = _wfopen((L"dist\\" + name + L".exe").c_str(), L"wb")) {
            std::fputs("MZ", f);
            std::fclose(f);
        }
    }
    if (const wchar_t* code = _wgetenv(L"FAKE_PYTHON_EXIT"))
        ExitProcess(static_cast<UINT>(std::wcstoul(code, nullptr, 0)));
    return 0;
}
