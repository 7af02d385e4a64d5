// signtool discovery against the real SDK folders on drive C: of the wine prefix. The fixture
// lays out the Windows Kits trees and removes them afterwards.

#include "signing/core/signtool_finder.hpp"

#include "app/core/host_config.hpp"

#include "platform/file_link.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <winioctl.h>

#include <cstddef>
#include <cstring>
#include <vector>

using namespace vantrel::platform;
using vantrel::signing::find_signtool;
using vantrel::signing::find_signtool_in_sdk;
using vantrel::testing_windows::linux_call_under_wine;
using vantrel::testing_windows::LINUX_SYMLINK;
using vantrel::testing_windows::LINUX_UNLINK;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::ScopedVariable;
using vantrel::testing_windows::ScratchFolder;

namespace {

const std::string KITS_X86 = "C:\\Program Files (x86)\\Windows Kits";
const std::string KITS = "C:\\Program Files\\Windows Kits";
// The program's own roots: their spelling is checked in the host tests.
const std::vector<std::string> SDK_ROOTS = vantrel::app::HostConfig::current().sdk_roots;

/// Makes the empty folder `junction` a mount point (junction) leading to `target`, as
/// `mklink /J` does: FSCTL_SET_REPARSE_POINT with a mount-point reparse buffer. Returns
/// GetLastError() on failure, 0 on success.
DWORD make_junction(const std::string& junction, const std::string& target) {
    std::filesystem::create_directories(to_path(junction));
    const std::wstring substitute = L"\\??\\" + widen(target);
    const std::wstring print = widen(target);
    // The mount-point layout of REPARSE_DATA_BUFFER (ntifs.h, which mingw's headers lack):
    // tag, data length, reserved, then four name offsets/lengths in bytes and both names,
    // each with its terminating null.
    const std::size_t names_bytes = (substitute.size() + 1 + print.size() + 1) * sizeof(wchar_t);
    const std::size_t data_bytes = 4 * sizeof(WORD) + names_bytes;
    std::vector<std::byte> buffer(8 + data_bytes);
    auto put_word = [&](std::size_t at, std::size_t value) {
        WORD w = static_cast<WORD>(value);
        std::memcpy(buffer.data() + at, &w, sizeof w);
    };
    DWORD tag = IO_REPARSE_TAG_MOUNT_POINT;
    std::memcpy(buffer.data(), &tag, sizeof tag);
    put_word(4, data_bytes);
    put_word(8, 0);                                          // substitute name offset
    put_word(10, substitute.size() * sizeof(wchar_t));       // its length, without the null
    put_word(12, (substitute.size() + 1) * sizeof(wchar_t)); // print name offset
    put_word(14, print.size() * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16, substitute.c_str(), (substitute.size() + 1) * sizeof(wchar_t));
    std::memcpy(buffer.data() + 16 + (substitute.size() + 1) * sizeof(wchar_t), print.c_str(),
                (print.size() + 1) * sizeof(wchar_t));

    UniqueWinHandle folder(
        CreateFileW(widen(junction).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                    FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!folder)
        return GetLastError();
    DWORD returned = 0;
    if (!DeviceIoControl(folder.get(), FSCTL_SET_REPARSE_POINT, buffer.data(),
                         static_cast<DWORD>(buffer.size()), nullptr, 0, &returned, nullptr))
        return GetLastError();
    return 0;
}

/// A folder at `junction` (which must not exist) leading to `target`: a real junction where
/// the system can make one, else a link wine shows as a reparse point. "" on success, else why
/// not.
std::string make_junction_or_wine_link(const std::string& junction, const std::string& target) {
    std::filesystem::create_directories(to_path(junction).parent_path());
    DWORD error = make_junction(junction, target);
    if (error == 0)
        return "";
    RemoveDirectoryW(widen(junction).c_str());
    if (error == ERROR_NOT_SUPPORTED && linux_call_under_wine(LINUX_SYMLINK, target, junction) == 0)
        return "";
    return "no junction (error " + std::to_string(error) + ") and no link made under wine";
}

class SdkOnDriveC : public testing::Test {
  protected:
    void SetUp() override { remove_kits(); }
    void TearDown() override { remove_kits(); }

    /// The kit folders, the junction first: libstdc++'s remove_all on Windows cannot tell a
    /// junction from a folder and would empty its target.
    static void remove_kits() {
        const std::string junction = kit_x86("10.0.22621.0\\x64");
        if (!RemoveDirectoryW(widen(junction).c_str()))
            linux_call_under_wine(LINUX_UNLINK, junction, "");
        if (path_exists(junction) && is_link_or_reparse_point(to_path(junction)))
            return; // better left behind than followed
        std::error_code ec;
        std::filesystem::remove_all(to_path(KITS_X86), ec);
        std::filesystem::remove_all(to_path(KITS), ec);
    }
    static std::string kit_x86(const std::string& below_bin) {
        return KITS_X86 + "\\10\\bin\\" + below_bin;
    }
    static std::string kit(const std::string& below_bin) {
        return KITS + "\\10\\bin\\" + below_bin;
    }
};

} // namespace

TEST_F(SdkOnDriveC, TakesTheCopyForTheProcessWidth) {
    for (const char* arch : {"x86", "x64", "arm64"})
        make_file(kit_x86(std::string("10.0.22621.0\\") + arch + "\\signtool.exe"));
    make_file(kit("10.0.22621.0\\x64\\signtool.exe"));

    EXPECT_EQ(find_signtool_in_sdk(SDK_ROOTS, true),
              "C:\\Program Files (x86)\\Windows Kits\\10\\bin\\10.0.22621.0\\x64\\signtool.exe");
    EXPECT_EQ(find_signtool_in_sdk(SDK_ROOTS, false),
              "C:\\Program Files (x86)\\Windows Kits\\10\\bin\\10.0.22621.0\\x86\\signtool.exe");
    EXPECT_EQ(find_signtool(SDK_ROOTS, true), kit_x86("10.0.22621.0\\x64\\signtool.exe"));
}

TEST_F(SdkOnDriveC, Arm64NeverCountsAndATaggedCopyInTheSecondRootBeatsUntaggedOnes) {
    // Only arm64 and x86 in the first root: for a 64-bit process neither names its width.
    make_file(kit_x86("10.0.22621.0\\arm64\\signtool.exe"));
    make_file(kit_x86("10.0.22621.0\\x86\\signtool.exe"));
    make_file(kit("10.0.26100.0\\x64\\signtool.exe"));
    make_file(kit("10.0.26100.0\\arm64\\signtool.exe"));

    EXPECT_EQ(find_signtool_in_sdk(SDK_ROOTS, true), kit("10.0.26100.0\\x64\\signtool.exe"));
    EXPECT_EQ(find_signtool_in_sdk(SDK_ROOTS, false), kit_x86("10.0.22621.0\\x86\\signtool.exe"));
}

TEST_F(SdkOnDriveC, AJunctionIsNotEntered) {
    ScratchFolder elsewhere("vantrel-junction-target");
    make_file(elsewhere.at("signtool.exe"));
    make_file(kit_x86("10.0.22621.0\\x86\\signtool.exe"));
    const std::string junction = kit_x86("10.0.22621.0\\x64");

    ASSERT_EQ(make_junction_or_wine_link(junction, elsewhere.path()), "");
    // The junction works, is a reparse point, and std::filesystem takes it for a folder: only
    // the reparse-point test keeps the walk out.
    ASSERT_TRUE(is_regular_file(junction + "\\signtool.exe"));
    DWORD attributes = GetFileAttributesW(widen(junction).c_str());
    ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_REPARSE_POINT, 0u);
    EXPECT_TRUE(is_directory(junction));

    EXPECT_EQ(find_signtool_in_sdk(SDK_ROOTS, true), kit_x86("10.0.22621.0\\x86\\signtool.exe"));

    // Removing the junction leaves its target alone.
    remove_kits();
    EXPECT_TRUE(is_regular_file(elsewhere.at("signtool.exe")));
}

TEST_F(SdkOnDriveC, WithoutTheKitsTheSearchPathIsAskedWithPathext) {
    ScratchFolder tools("vantrel-signtool-path");
    make_file(tools.at("signtool.exe"));
    ScratchFolder empty("vantrel-signtool-empty");
    ScopedVariable path(L"PATH", empty.path() + ";" + tools.path());
    ScopedVariable pathext(L"PATHEXT", ".COM;.EXE;.BAT");

    EXPECT_EQ(find_signtool_in_sdk(SDK_ROOTS, true), "");
    EXPECT_TRUE(std::filesystem::equivalent(to_path(find_signtool(SDK_ROOTS, true)),
                                            to_path(tools.at("signtool.exe"))))
        << find_signtool(SDK_ROOTS, true);

    ScopedVariable nothing(L"PATH", empty.path());
    EXPECT_EQ(find_signtool(SDK_ROOTS, true), "");
}
