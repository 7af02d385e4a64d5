/*
 * These tests check where the program looks for its pictures. Each case builds a small install
 * layout in a temporary tree, passes a system name and the executable's folder to
 * resource_dir_for, and compares the folder that comes back. As the system is an argument, macOS
 * and Windows layouts can be tested on any host. The last tests cover an unknown folder, the
 * running process, and joining a folder with a file name.
 */
#include "app/core/resource_dir.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace vantrel::app;
namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    const char* system;
    // Created even when no file goes into it; `expected` is relative to the same tree.
    const char* executable_folder;  ///< below the tree
    std::vector<const char*> files; ///< made below the tree
    const char* expected;           ///< below the tree
};

class ResourceDir : public ::testing::TestWithParam<FolderCase> {};

// The package's folder wins only if one of the program's own pictures is in it, so the mere
// existence of Resources is not enough. On Windows no such folder is considered.
TEST_P(ResourceDir, IsThePackagesDataFolderWhenItHoldsOurFilesElseTheExecutablesFolder) {
    const FolderCase& c = GetParam();
    // Made anew for each case, so files from one layout cannot influence another.
    const vantrel::testing::TempTree tree("resources");
    const std::string exe_dir = tree.folder(c.executable_folder);
    for (const char* file : c.files)
        tree.file(file);
    EXPECT_EQ(resource_dir_for(c.system, exe_dir), tree.at(c.expected));
    // The slash must neither reach the result nor upset the step from the executable's folder to
    // its neighbours.
    EXPECT_EQ(resource_dir_for(c.system, exe_dir + "/"), tree.at(c.expected))
        << "with a trailing slash";
}

// In the last case the only picture lies in share/vantrel next to the program's folder. The
// program's folder is still the answer, though it holds no picture at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceDir,
    ::testing::Values(
        FolderCase{"plain_build", "Linux", "out", {"out/vantreltransparent.png"}, "out"},
        FolderCase{"macos_bundle",
                   "Darwin",
                   "Vantrel.app/Contents/MacOS",
                   {"Vantrel.app/Contents/Resources/appicon.png"},
                   "Vantrel.app/Contents/Resources"},
        FolderCase{"installed_prefix",
                   "Linux",
                   "AppDir/usr/bin",
                   {"AppDir/usr/share/vantrel/draganddrop.png"},
                   "AppDir/usr/share/vantrel"},
        FolderCase{"package_folder_without_our_files",
                   "Darwin",
                   "Other.app/Contents/MacOS",
                   {"Other.app/Contents/Resources/unrelated.png"},
                   "Other.app/Contents/MacOS"},
        // Unpacked to C:\Tools\vantrel, the folders C:\Tools\Resources and
        // C:\Tools\share\vantrel may be another user's: pictures planted there are not taken.
        FolderCase{"windows_only_beside_the_program",
                   "Windows",
                   "Tools/vantrel",
                   {"Tools/vantrel/appicon.ico", "Tools/Resources/appicon.png",
                    "Tools/share/vantrel/vantreltransparent.png"},
                   "Tools/vantrel"},
        FolderCase{"windows_even_without_its_own_pictures",
                   "Windows",
                   "Tools/vantrel",
                   {"Tools/share/vantrel/vantreltransparent.png"},
                   "Tools/vantrel"}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty folder stays empty instead of turning into a relative path, and resource_path below
// passes that emptiness on.
TEST(ResourceDirRule, IsEmptyWhenTheExecutablesFolderIsUnknown) {
    EXPECT_EQ(resource_dir_for("Linux", ""), "");
    EXPECT_EQ(resource_dir_for("Windows", ""), "");
}

TEST(ResourceDirRule, IsFoundForThisProcess) {
    // The actual folder depends on where the test program was built, so only its presence can be
    // checked.
    EXPECT_FALSE(resource_dir().empty());
}

TEST(ResourcePath, JoinsTheResourceFolderAndTheName) {
    // The separator is added here, so the folder is given without a trailing slash.
    EXPECT_EQ(resource_path("/opt/vantrel/share", "appicon.png"), "/opt/vantrel/share/appicon.png");
}

TEST(ResourcePath, IsEmptyWithoutAResourceFolderSoNothingResolvesAgainstTheWorkingFolder) {
    EXPECT_EQ(resource_path("", "appicon.png"), "");
}
