// App Execution Aliases read from disk. Wine 8 has none and makes none (FSCTL_SET_REPARSE_POINT
// fails with ERROR_NOT_SUPPORTED): there the test that needs a real alias says so and skips, and
// what remains shows that nothing wine can make (files, folders, the reparse points it shows for
// Unix links, bad names) reads as an alias.

#include "build/core/python_finder.hpp"
#include "platform/app_exec_link.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <optional>
#include <vector>

using namespace vantrel::platform;
using vantrel::build::find_python;
using vantrel::build::PythonSearch;
using vantrel::testing_windows::linux_call_under_wine;
using vantrel::testing_windows::LINUX_SYMLINK;
using vantrel::testing_windows::LINUX_UNLINK;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::ScratchFolder;

namespace {

const std::string REDIRECTOR =
    "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__"
    "8wekyb3d8bbwe\\AppInstallerPythonRedirector.exe";

/// Makes the existing file `path` an App Execution Alias leading to `target`, with the strings
/// the App Installer writes. Returns GetLastError() on failure, 0 on success.
DWORD make_alias(const std::string& path, const std::string& target) {
    std::vector<wchar_t> strings;
    for (const std::wstring& text :
         {std::wstring(L"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe"),
          std::wstring(L"Microsoft.DesktopAppInstaller_8wekyb3d8bbwe!PythonRedirector"),
          widen(target), std::wstring(L"0")}) {
        strings.insert(strings.end(), text.begin(), text.end());
        strings.push_back(L'\0');
    }
    const DWORD version = 3;
    const std::size_t data_bytes = sizeof version + strings.size() * sizeof(wchar_t);
    std::vector<std::byte> buffer(8 + data_bytes);
    const DWORD tag = APP_EXEC_LINK_TAG;
    const WORD length = static_cast<WORD>(data_bytes);
    std::memcpy(buffer.data(), &tag, sizeof tag);
    std::memcpy(buffer.data() + 4, &length, sizeof length);
    std::memcpy(buffer.data() + 8, &version, sizeof version);
    std::memcpy(buffer.data() + 12, strings.data(), strings.size() * sizeof(wchar_t));

    UniqueWinHandle file(CreateFileW(widen(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!file)
        return GetLastError();
    DWORD returned = 0;
    if (!DeviceIoControl(file.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                         static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr))
        return GetLastError();
    return 0;
}

/// A Unix symbolic link at `path` to `target`, which wine shows as a reparse point; removed as a
/// link (libstdc++'s remove_all would take a link to a folder for the folder and empty it).
class WineLink {
  public:
    WineLink(const std::string& target, const std::string& path) : path_(path) {
        made_ = linux_call_under_wine(LINUX_SYMLINK, target, path) == 0;
    }
    ~WineLink() {
        if (made_)
            linux_call_under_wine(LINUX_UNLINK, path_, "");
    }
    WineLink(const WineLink&) = delete;
    WineLink& operator=(const WineLink&) = delete;

    bool made() const { return made_; }

  private:
    std::string path_;
    bool made_ = false;
};

bool is_reparse_point(const std::string& path) {
    const DWORD attributes = GetFileAttributesW(widen(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

/// The search of a user whose PATH holds `path_value` only; no install folder.
PythonSearch search_on(const std::string& path_value) {
    PythonSearch search;
    search.path_value = path_value;
    search.path_separator = ';';
    search.extensions = {".exe"};
    return search;
}

} // namespace

TEST(AppExecLinkOnDisk, TheRedirectorsAliasIsReadAndPassedOver) {
    ScratchFolder apps("vantrel-windowsapps"), user("vantrel-user-python");
    make_file(apps.at("python.exe"), "");
    make_file(user.at("python.exe"));
    const DWORD error = make_alias(apps.at("python.exe"), REDIRECTOR);
    if (error == ERROR_NOT_SUPPORTED || error == ERROR_INVALID_FUNCTION)
        GTEST_SKIP() << "this system makes no App Execution Alias (FSCTL_SET_REPARSE_POINT: "
                     << error << ")";
    ASSERT_EQ(error, 0u);

    EXPECT_EQ(read_app_exec_link_target(apps.at("python.exe")), REDIRECTOR);
    EXPECT_TRUE(is_executable_file(apps.at("python.exe")));
    EXPECT_EQ(find_python(search_on(apps.path() + ";" + user.path())), user.at("python.exe"));
    EXPECT_EQ(find_python(search_on(apps.path())), "");
}

TEST(AppExecLinkOnDisk, NothingElseReadsAsAnAlias) {
    ScratchFolder scratch("vantrel-not-alias");
    make_file(scratch.at("python.exe"));
    make_file(scratch.at("real\\python.exe"));
    const std::string file_link = scratch.at("file-link.exe");
    const std::string folder_link = scratch.at("folder-link");
    const WineLink to_file(scratch.at("real\\python.exe"), file_link);
    const WineLink to_folder(scratch.at("real"), folder_link);
    ASSERT_TRUE(to_file.made() && to_folder.made());
    // Wine 8 shows the link to a folder as a reparse point (whose data it will not give:
    // ERROR_NOT_A_REPARSE_POINT) and the link to a file as the file itself.
    EXPECT_TRUE(is_reparse_point(folder_link));

    for (const std::string& path :
         {scratch.at("python.exe"), scratch.at("real"), scratch.at("missing.exe"), file_link,
          folder_link, std::string("C:\\\xFF.exe"), std::string()}) {
        EXPECT_EQ(read_app_exec_link_target(path), std::nullopt) << path;
    }
}
