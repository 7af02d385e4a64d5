// The PyInstaller command line: which icon passes on which host, how data entries become
// --add-data pairs, and the order of the whole vector.

#include "app/theme.hpp"
#include "build/core/build_command.hpp"
#include "build/core/icon_types.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;
using namespace vantrel::build;
using Strings = std::vector<std::string>;

// Checks the PyInstaller options as exact string vectors, so a changed order, a missing option or
// an extra one fails. The icon and data builders look at the disk, so their tests first create
// real entries in a temporary tree and then compare the returned options with those same paths.
// The host is passed in as a name, which lets the Windows and Darwin rules run on any system. The
// last test combines both builders through the full command.
class BuildCommand : public ::testing::Test {
  protected:
    std::string file(const std::string& relative) { return tree.file(relative); }
    std::string folder(const std::string& relative) { return tree.folder(relative); }

    // GoogleTest constructs a new fixture for each test and each icon case, so the tree object is
    // new each time too.
    vantrel::testing::TempTree tree{"buildcmd"};
};

// ---- icon --------------------------------------------------------------------------------

struct IconCase {
    // Becomes the suffix of the test's name, so it must be unique in the table and hold only
    // characters valid in an identifier.
    const char* name;
    const char* host;
    const char* icon; ///< created under the temp folder unless `exists` is false
    bool exists;
    bool passed;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// IconCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const IconCase& c, std::ostream* os) {
    *os << c.name;
}

// BuildCommand already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class IconRule : public BuildCommand, public ::testing::WithParamInterface<IconCase> {};

TEST_P(IconRule, PassesOnlyExistingIconsWithAnExtensionTheHostAccepts) {
    const IconCase& c = GetParam();
    // An empty icon stays empty instead of being joined to the temp folder, and a missing one gets
    // a path with nothing created there.
    const std::string icon = *c.icon == '\0' ? std::string()
                             : c.exists      ? file(c.icon)
                                             : tree.at(c.icon);
    const Strings options = icon_options(icon, c.host);
    if (c.passed)
        EXPECT_EQ(options, (Strings{"--icon", icon})) << "the path goes as it was given";
    else
        EXPECT_TRUE(options.empty()) << options.size();
}

INSTANTIATE_TEST_SUITE_P(
    HostByExtension, IconRule,
    ::testing::Values(IconCase{"WindowsIcoInCapitals", "Windows", "APP.ICO", true, true},
                      IconCase{"WindowsIco", "Windows", "app.ico", true, true},
                      IconCase{"WindowsPng", "Windows", "app.png", true, false},
                      IconCase{"WindowsIcns", "Windows", "app.icns", true, false},
                      IconCase{"LinuxPng", "Linux", "app.png", true, true},
                      IconCase{"LinuxPngMixedCase", "Linux", "App.Png", true, true},
                      IconCase{"LinuxIco", "Linux", "app.ico", true, true},
                      IconCase{"LinuxIcns", "Linux", "app.icns", true, false},
                      IconCase{"DarwinIcns", "Darwin", "app.icns", true, true},
                      IconCase{"DarwinPng", "Darwin", "app.png", true, true},
                      IconCase{"DarwinIco", "Darwin", "app.ico", true, false},
                      IconCase{"OtherHostIco", "FreeBSD", "app.ico", true, true},
                      IconCase{"OtherHostPng", "FreeBSD", "app.png", true, false},
                      IconCase{"AllFilesPickJpgOnLinux", "Linux", "app.jpg", true, false},
                      IconCase{"AllFilesPickJpgOnDarwin", "Darwin", "app.jpg", true, false},
                      IconCase{"AllFilesPickJpgOnWindows", "Windows", "app.jpg", true, false},
                      IconCase{"ExtensionOnlyInTheMiddle", "Windows", "app.ico.bak", true, false},
                      IconCase{"MissingFile", "Windows", "gone.ico", false, false},
                      IconCase{"MissingPngOnLinux", "Linux", "gone.png", false, false},
                      IconCase{"EmptyHintShown", "Linux", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Written out: the hint, the dialog and the command all follow one table, and none may drift.
TEST(IconTypes, TheDialogAndTheHintFollowTheHostsTypes) {
    using Filters = std::vector<std::pair<std::string, std::string>>;
    // The order of the filters is part of the check. "All Files" lets a person pick a type the
    // host does not take, such as app.jpg, and icon_options then leaves the icon out.
    EXPECT_EQ(icon_dialog_filters("Windows"),
              (Filters{{"Icon Files", "*.ico"}, {"All Files", "*.*"}}));
    EXPECT_EQ(icon_dialog_filters("FreeBSD"), icon_dialog_filters("Windows"));
    EXPECT_EQ(icon_dialog_filters("Darwin"),
              (Filters{{"Icon Files", "*.icns"}, {"PNG Images", "*.png"}, {"All Files", "*.*"}}));
    EXPECT_EQ(icon_dialog_filters("Linux"),
              (Filters{{"PNG Images", "*.png"}, {"Icon Files", "*.ico"}, {"All Files", "*.*"}}));
    // One text serves every host, so it names the icon types of all of them together; a type added
    // for one host has to be added here too.
    EXPECT_EQ(vantrel::app::PLACEHOLDER_ICON_TEXT,
              "Optional: Select an icon file (.ico / .icns / .png)");
}

// ---- data --------------------------------------------------------------------------------

TEST_F(BuildCommand, DataEntriesKeepTheirOrderFilesGoToDotFoldersUnderTheirName) {
    const std::string b = file("in/b.txt");
    const std::string assets = folder("in/assets");
    const std::string a = file("in/a.json");
    // The folder stands between two files and b.txt comes before a.json, so sorting the entries or
    // grouping them by kind would fail here.
    EXPECT_EQ(data_options({b, assets, a}, "Linux"),
              (Strings{"--add-data", b + ":.", "--add-data", assets + ":assets", "--add-data",
                       a + ":."}));
}

TEST_F(BuildCommand, AFolderWithATrailingSeparatorStillBundlesUnderItsName) {
    // The source half keeps the slash as given and only the destination is trimmed: "in/assets/"
    // gives "in/assets/:assets". A plain filename() on a path that ends in a separator would give
    // an empty name.
    const std::string assets = folder("in/assets") + "/";
    EXPECT_EQ(data_options({assets}, "Linux"), (Strings{"--add-data", assets + ":assets"}));
    EXPECT_EQ(data_options({assets + "/"}, "Darwin"), (Strings{"--add-data", assets + "/:assets"}));
}

TEST_F(BuildCommand, AnEntryDeletedBeforeCompileIsSkippedAndTheRestGoOn) {
    const std::string kept = file("in/kept.txt");
    const std::string gone = file("in/gone.txt");
    const std::string gone_folder = folder("in/gone_folder");
    const std::string also_kept = file("in/also.txt");
    fs::remove(gone);
    // fs::remove deletes a folder only while it is empty, so putting a file in gone_folder would
    // make this line throw.
    fs::remove(gone_folder);
    // Both missing entries sit between the kept ones, so stopping at the first missing entry would
    // lose also.txt.
    EXPECT_EQ(data_options({kept, gone, gone_folder, also_kept}, "Linux"),
              (Strings{"--add-data", kept + ":.", "--add-data", also_kept + ":."}));
}

TEST_F(BuildCommand, NoDataOptionsForAnEmptyListOrOnlyMissingFiles) {
    EXPECT_TRUE(data_options({}, "Linux").empty());
    // A skipped entry must take its flag with it; a lone "--add-data" would swallow the next
    // argument as its value.
    EXPECT_TRUE(data_options({tree.at("never")}, "Linux").empty());
}

TEST_F(BuildCommand, WindowsJoinsWithASemicolonEveryOtherHostWithAColon) {
    // C:\data\config.json cannot exist here; a real file with host "Windows" shows the rule.
    const std::string config = file("data/config.json");
    const std::string assets = folder("data/assets");
    EXPECT_EQ(data_options({config, assets}, "Windows"),
              (Strings{"--add-data", config + ";.", "--add-data", assets + ";assets"}));
    // FreeBSD sides with Linux here although it follows Windows for icons, so the fallback for an
    // unlisted host differs between the two rules.
    for (const char* host : {"Linux", "Darwin", "FreeBSD"})
        EXPECT_EQ(data_options({config}, host), (Strings{"--add-data", config + ":."})) << host;
}

TEST(LastPathComponent, IsTheNameAPersonMeansByTheFolder) {
    struct Case {
        const char* path;
        const char* host;
        const char* component;
    };
    for (const Case& c : {
             Case{R"(C:\data\assets)", "Windows", "assets"},
             Case{R"(C:\data\assets\)", "Windows", "assets"},
             Case{R"(C:\data\assets\\)", "Windows", "assets"},
             Case{"C:/data/assets/", "Windows", "assets"},
             Case{R"(C:\data/mixed\)", "Windows", "mixed"},
             Case{R"(\\server\share\assets)", "Windows", "assets"},
             Case{"/data/assets", "Linux", "assets"},
             Case{"/data/assets/", "Linux", "assets"},
             Case{"/data/assets//", "Darwin", "assets"},
             Case{"assets", "Linux", "assets"},
             // A backslash is an ordinary character in a POSIX file name.
             Case{R"(/data/odd\name)", "Linux", R"(odd\name)"},
         })
        EXPECT_EQ(last_path_component(c.path, c.host), c.component) << c.path << " on " << c.host;
}

// ---- the whole vector --------------------------------------------------------------------

TEST_F(BuildCommand, IconAndDataComeAfterTheFixedOptionsAndBeforeTheScript) {
    BuildRequest request;
    request.script = file("proj/tool.py");
    // The capitals show that the extension is matched without regard to case while the path
    // reaches the command unchanged.
    request.icon = file("proj/Tool.PNG");
    const std::string notes = file("proj/notes.txt");
    const std::string assets = folder("proj/assets");
    request.data_entries = {notes, assets};
    // The interpreter is copied in as plain text and need not exist, as "python.exe" and "py"
    // below show.
    EXPECT_EQ(build_command("/usr/bin/python3", request, "Linux"),
              (Strings{"/usr/bin/python3", "-m", "PyInstaller", "--onefile", "--clean",
                       "--noconfirm", "--windowed", "--icon", request.icon, "--add-data",
                       notes + ":.", "--add-data", assets + ":assets", request.script}));

    // The same inputs on Windows: the .png icon drops out, the separator changes.
    EXPECT_EQ(build_command("python.exe", request, "Windows"),
              (Strings{"python.exe", "-m", "PyInstaller", "--onefile", "--clean", "--noconfirm",
                       "--windowed", "--add-data", notes + ";.", "--add-data", assets + ";assets",
                       request.script}));

    // Both are cleared because Linux would still accept the .PNG and the entries are still on
    // disk. What remains is the fixed options followed directly by the script, with no empty
    // "--icon" value.
    request.icon.clear();
    request.data_entries.clear();
    EXPECT_EQ(build_command("py", request, "Linux"),
              (Strings{"py", "-m", "PyInstaller", "--onefile", "--clean", "--noconfirm",
                       "--windowed", request.script}));
}
