#include "app/core/resource_dir.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using namespace vantrel::app;
namespace fs = std::filesystem;

struct FolderCase {
    const char* name;
    const char* executable_folder; ///< below the tree
    const char* file;              ///< a file made below the tree
    const char* expected;          ///< below the tree
};

class ResourceDir : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ResourceDir, IsThePackagesDataFolderWhenItHoldsOurFilesElseTheExecutablesFolder) {
    const FolderCase& c = GetParam();
    const vantrel::testing::TempTree tree("resources");
    const std::string exe_dir = tree.folder(c.executable_folder);
    tree.file(c.file);
    EXPECT_EQ(resource_dir_for(exe_dir), tree.at(c.expected));
    EXPECT_EQ(resource_dir_for(exe_dir + "/"), tree.at(c.expected)) << "with a trailing slash";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResourceDir,
    ::testing::Values(
        FolderCase{"plain_build", "out", "out/vantreltransparent.png", "out"},
        FolderCase{"macos_bundle", "Vantrel.app/Contents/MacOS",
                   "Vantrel.app/Contents/Resources/appicon.png", "Vantrel.app/Contents/Resources"},
        FolderCase{"installed_prefix", "AppDir/usr/bin", "AppDir/usr/share/vantrel/draganddrop.png",
                   "AppDir/usr/share/vantrel"},
        FolderCase{"package_folder_without_our_files", "Other.app/Contents/MacOS",
                   "Other.app/Contents/Resources/unrelated.png", "Other.app/Contents/MacOS"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ResourceDirRule, IsEmptyWhenTheExecutablesFolderIsUnknown) {
    EXPECT_EQ(resource_dir_for(""), "");
}

TEST(ResourceDirRule, IsFoundForThisProcess) {
    EXPECT_FALSE(resource_dir().empty());
}

TEST(ResourcePath, JoinsTheResourceFolderAndTheName) {
    EXPECT_EQ(resource_path("/opt/vantrel/share", "appicon.png"), "/opt/vantrel/share/appicon.png");
}

TEST(ResourcePath, IsEmptyWithoutAResourceFolderSoNothingResolvesAgainstTheWorkingFolder) {
    EXPECT_EQ(resource_path("", "appicon.png"), "");
}
