// Host facts, search-path lookup and wildcard paths on Windows.

#include "app/core/host_config.hpp"
#include "app/core/script_libraries.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vantrel::platform;
using vantrel::testing_windows::helper;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::ScratchFolder;

using vantrel::testing_windows::ScopedVariable;

namespace {

std::vector<std::string> sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST(Host, DescribesWindows) {
    EXPECT_EQ(host_system_name(), "Windows");
    EXPECT_EQ(path_list_separator(), ';');
    EXPECT_TRUE(is_64bit_process());
    EXPECT_TRUE(is_regular_file(helper("argecho"))) << executable_folder();

    wchar_t profile[MAX_PATH];
    DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    ASSERT_GT(n, 0u);
    EXPECT_EQ(home_folder(), narrow(std::wstring(profile, n)));
    EXPECT_TRUE(is_directory(home_folder()));
}

// Written out, not taken from the program: a typo in a folder or the two roots swapped must fail.
TEST(Host, TheProgramsHostIsWindowsWithItsSdkRootsAndPythonFolders) {
    const vantrel::app::HostConfig host = vantrel::app::HostConfig::current();
    EXPECT_EQ(host.system, "Windows");
    EXPECT_TRUE(host.is_64bit);
    EXPECT_EQ(host.sdk_roots,
              (std::vector<std::string>{"C:\\Program Files (x86)\\Windows Kits\\10\\bin",
                                        "C:\\Program Files\\Windows Kits\\10\\bin"}));
    EXPECT_EQ(host.python_patterns,
              (std::vector<std::string>{
                  "C:\\Python3*\\python.exe", "C:\\Program Files\\Python3*\\python.exe",
                  "C:\\Program Files (x86)\\Python3*\\python.exe",
                  "~\\AppData\\Local\\Programs\\Python\\Python3*\\python.exe"}));
    EXPECT_EQ(host.text_encoding, "cp1252"); // the prefix's ANSI code page
    EXPECT_EQ(host.resource_dir, executable_folder()) << "the images live beside the program";
    const vantrel::app::ScriptLibraries libraries =
        vantrel::app::script_libraries_for(host.system, executable_folder());
    EXPECT_EQ(libraries.lib, executable_folder() + "\\lib") << "Tcl's and Tk's are its own";
    EXPECT_TRUE(libraries.only_lib);
}

TEST(Host, ReadsExecutableExtensionsFromPathextInLowerCase) {
    {
        ScopedVariable pathext(L"PATHEXT", ".COM;.EXE;;.Py");
        EXPECT_EQ(executable_extensions(), (std::vector<std::string>{".com", ".exe", ".py"}));
    }
    {
        ScopedVariable pathext(L"PATHEXT", nullptr);
        EXPECT_EQ(executable_extensions(),
                  (std::vector<std::string>{".com", ".exe", ".bat", ".cmd"}));
    }
}

TEST(Host, DeclaresDpiAwarenessThroughShcore) {
    EXPECT_EQ(declare_dpi_awareness(), "shcore");
    // What the system now says of this process: DPI aware (scaled by us, not stretched by
    // Windows). Aware of the system's DPI as we ask, or of each monitor's where the process
    // already was before we asked (wine 8 starts every process so, and refuses the change).
    using GetAwareness = HRESULT(WINAPI*)(HANDLE, int*);
    HMODULE shcore = LoadLibraryW(L"shcore.dll");
    ASSERT_NE(shcore, nullptr);
    const auto get = reinterpret_cast<GetAwareness>(
        reinterpret_cast<void*>(GetProcAddress(shcore, "GetProcessDpiAwareness")));
    ASSERT_NE(get, nullptr);
    int awareness = -1;
    ASSERT_EQ(get(nullptr, &awareness), S_OK);
    EXPECT_TRUE(awareness == 1 || awareness == 2)
        << awareness << ": not PROCESS_SYSTEM_DPI_AWARE (1) or PROCESS_PER_MONITOR_DPI_AWARE (2)";
}

namespace {

/// What the DPI stand-ins below were called with; -1 when not called.
int shcore_called_with = -1;
int user32_calls = 0;

HRESULT WINAPI recording_set_process_dpi_awareness(int awareness) {
    shcore_called_with = awareness;
    return S_OK;
}
BOOL WINAPI recording_set_process_dpi_aware() {
    ++user32_calls;
    // The real call too: the process must end up DPI aware by this branch alone.
    return SetProcessDPIAware();
}

/// A system as the lookup shows it: which of the two libraries can be had.
struct DpiSystem {
    const char* name;
    vantrel::platform::SystemFunctionLookup lookup;
    const char* expected_branch;
    int expected_shcore_argument;
    int expected_user32_calls;
};

void* recording(const wchar_t* library, const char* function) {
    if (std::wstring(library) == L"shcore.dll" && std::string(function) == "SetProcessDpiAwareness")
        return reinterpret_cast<void*>(&recording_set_process_dpi_awareness);
    if (std::wstring(library) == L"user32.dll" && std::string(function) == "SetProcessDPIAware")
        return reinterpret_cast<void*>(&recording_set_process_dpi_aware);
    return nullptr;
}

const DpiSystem dpi_systems[] = {
    {"Windows 8.1 and later: shcore", recording, "shcore", 1, 0},
    {"Vista to 8: no shcore.dll",
     [](const wchar_t* library, const char* function) -> void* {
         return std::wstring(library) == L"shcore.dll" ? nullptr : recording(library, function);
     },
     "user32", -1, 1},
    {"a shcore.dll without SetProcessDpiAwareness",
     [](const wchar_t* library, const char* function) -> void* {
         return std::string(function) == "SetProcessDpiAwareness" ? nullptr
                                                                  : recording(library, function);
     },
     "user32", -1, 1},
    {"neither (no call is made)", [](const wchar_t*, const char*) -> void* { return nullptr; }, "",
     -1, 0},
};

} // namespace

TEST(Host, DeclaresDpiAwarenessThroughShcoreElseUser32) {
    for (const DpiSystem& system : dpi_systems) {
        shcore_called_with = -1;
        user32_calls = 0;
        EXPECT_EQ(declare_dpi_awareness(system.lookup), system.expected_branch) << system.name;
        EXPECT_EQ(shcore_called_with, system.expected_shcore_argument) << system.name;
        EXPECT_EQ(user32_calls, system.expected_user32_calls) << system.name;
        if (system.expected_user32_calls > 0) {
            EXPECT_TRUE(IsProcessDPIAware()) << system.name;
        }
    }
}

TEST(FindOnPath, TriesEachExtensionInTheFoldersOfPath) {
    ScratchFolder folder;
    make_file(folder.at("empty\\readme.txt"));
    make_file(folder.at("tools\\Python.EXE"));
    make_file(folder.at("other dir\\python3.cmd"));
    std::filesystem::create_directories(to_path(folder.at("dirs\\python.com")));
    std::vector<std::string> extensions = executable_extensions();
    std::string path = folder.at("empty") + ";" + folder.at("dirs") + ";;" + folder.at("tools") +
                       ";\"" + folder.at("other dir") + "\"";

    // File names compare without case on Windows: "python.exe" finds Python.EXE.
    std::string python = find_on_path("python", path, ';', extensions);
    EXPECT_TRUE(
        std::filesystem::equivalent(to_path(python), to_path(folder.at("tools\\Python.EXE"))))
        << python;
    EXPECT_TRUE(to_path(python).is_absolute());
    EXPECT_EQ(find_on_path("python3", path, ';', extensions), folder.at("other dir\\python3.cmd"));
    EXPECT_EQ(find_on_path("missing", path, ';', extensions), "");
}

TEST(FindOnPath, SkipsEntriesThatDependOnTheCurrentFolderOrDrive) {
    ScratchFolder folder;
    make_file(folder.at("python.exe"));
    make_file(folder.at("tools\\python.exe"));
    make_file(folder.at("%X%\\bin\\python.exe")); // a variable PATH never expanded
    const std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(to_path(folder.path()));
    const std::string drive = folder.path().substr(0, 2); // "C:"
    const std::string rooted = folder.path().substr(2);   // "\users\...\vantrel-test-1"
    const std::vector<std::string> extensions = executable_extensions();
    // Each of these reaches a python.exe above through the current folder or drive.
    const std::vector<std::string> relative = {
        ".",        "tools", ".\\tools", "%X%\\bin", drive + "tools", rooted, rooted + "\\tools",
        "\"tools\""};
    for (const std::string& entry : relative)
        EXPECT_EQ(find_on_path("python", entry, ';', extensions), "") << entry;
    const std::string all = [&] {
        std::string joined;
        for (const std::string& entry : relative)
            joined += entry + ";";
        return joined;
    }();
    const std::string found = find_on_path("python", all + folder.at("tools"), ';', extensions);
    std::filesystem::current_path(saved);
    EXPECT_EQ(found, folder.at("tools\\python.exe"));
}

TEST(GlobPaths, MatchesWithoutCaseAndWithEitherSeparator) {
    ScratchFolder folder;
    make_file(folder.at("Python39\\python.exe"));
    make_file(folder.at("python312\\PYTHON.EXE"));
    make_file(folder.at("Python27\\python.exe"));
    std::string base = folder.path();

    std::vector<std::string> expected = {base + "\\Python39\\python.exe",
                                         base + "\\python312\\python.exe"};
    EXPECT_EQ(sorted(glob_paths(base + "\\PYTHON3*\\python.exe")),
              sorted({base + "\\Python39\\python.exe", base + "\\python312\\python.exe"}));
    std::string forward = base;
    std::replace(forward.begin(), forward.end(), '\\', '/');
    EXPECT_EQ(sorted(glob_paths(forward + "/Python3*/python.exe")), sorted(expected));
    EXPECT_EQ(glob_paths(base + "\\Python4*\\python.exe"), std::vector<std::string>{});
}

// Tk's open dialog gives a file on a network share as "//server/share/...": already absolute,
// kept as that share. (libstdc++ alone would put it on the current drive, "C:\server\share",
// and the build would run in a folder that does not exist.) A path on a drive is still made
// absolute.
TEST(AbsolutePath, KeepsANetworkPathWrittenWithEitherSeparator) {
    for (const char* path : {"//server/share/proj/app.py", "\\\\server\\share\\proj\\app.py",
                             "\\\\?\\UNC\\server\\share\\app.py", "/\\server/share/app.py"})
        EXPECT_EQ(from_path(absolute_path(to_path(path))), path);
    const std::string relative = from_path(absolute_path(to_path("proj\\app.py")));
    EXPECT_EQ(relative, from_path(std::filesystem::current_path() / "proj\\app.py"));
}
