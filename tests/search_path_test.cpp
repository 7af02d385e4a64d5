#include "platform/search_path.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vantrel::platform;

namespace {

using FindOnPath = vantrel::testing::ScriptTreeTest;

} // namespace

TEST(SearchPath, IsPathsValueWithColonsAndNoExtensionsHere) {
    EXPECT_EQ(path_list_separator(), ':');
    EXPECT_TRUE(executable_extensions().empty());
    EXPECT_EQ(search_path_value(), std::getenv("PATH"));
}

TEST_F(FindOnPath, TakesTheFirstFolderHoldingAnExecutableRegularFile) {
    file("plain/tool", fs::perms::owner_read | fs::perms::owner_write); // not executable
    folder("dir/tool");                                                 // a folder
    std::string wanted = file("bin/tool");
    file("later/tool");
    std::string path = at("plain") + ":" + at("dir") + ":" + at("bin") + ":" + at("later");

    EXPECT_EQ(find_on_path("tool", path, ':', {}), wanted);
    EXPECT_EQ(find_on_path("missing", path, ':', {}), "");
    EXPECT_EQ(find_on_path("", path, ':', {}), "");
}

TEST_F(FindOnPath, SkipsEmptyAndRelativeEntriesSoTheCurrentFolderIsNeverSearched) {
    std::string wanted = file("abs/tool");
    std::string saved = fs::current_path();
    fs::current_path(root_);
    file("tool");     // in the current folder, which neither an empty entry nor "." may mean
    file("rel/tool"); // under it, which "rel" and "./rel" would reach
    std::string through_empty = find_on_path("tool", "::", ':', {});
    std::string through_relative = find_on_path("tool", ":.:rel:./rel:", ':', {});
    std::string past_relative = find_on_path("tool", "rel:.:" + at("abs"), ':', {});
    fs::current_path(saved);

    EXPECT_EQ(through_empty, "");
    EXPECT_EQ(through_relative, "");
    EXPECT_EQ(past_relative, wanted);
}

TEST(SearchPathEntry, IsAbsoluteOnlyWhenNeitherTheCurrentFolderNorDriveTakesPart) {
    struct Case {
        const char* entry;
        bool posix;
        bool windows;
    };
    // "\bin" and "/bin" are the root of the current folder's drive on Windows: a program
    // started from D:\ would search D:\bin, so they count as relative there.
    const Case cases[] = {
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"bin", false, false},
        {"./bin", false, false},
        {"%X%\\bin", false, false},
        {"$HOME/bin", false, false},
        {"~/bin", false, false},
        {"C:bin", false, false},
        {"C:", false, false},
        {"\\bin", false, false},
        {"/usr/bin", true, false},
        {"/", true, false},
        {"C:\\Windows\\System32", false, true},
        {"c:/tools", false, true},
        {"Z:\\", false, true},
        {"1:\\bin", false, false},
        {"\\\\server\\share\\bin", false, true},
        {"//server/share/bin", true, true},
        {"\\\\?\\C:\\bin", false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(is_absolute_path_entry(c.entry, false), c.posix) << '"' << c.entry << '"';
        EXPECT_EQ(is_absolute_path_entry(c.entry, true), c.windows) << '"' << c.entry << '"';
    }
}

TEST_F(FindOnPath, TriesEachExtensionOrTheNameAsGivenWhenItHasOne) {
    // The Windows rule, shared code: checked here on a real tree, separator ';'.
    std::vector<std::string> extensions = {".com", ".exe", ".bat"};
    std::string exe = file("a/python.exe");
    std::string bat = file("b/python3.bat");
    file("b/python.exe.exe");
    std::string path = at("a") + ";\"" + at("b") + "\"";

    EXPECT_EQ(find_on_path("python", path, ';', extensions), exe);
    EXPECT_EQ(find_on_path("python3", path, ';', extensions), bat);
    // Named with its extension: only as given, never "python.exe.exe".
    EXPECT_EQ(find_on_path("python.exe", path, ';', extensions), exe);
    std::string upper = file("c/TOOL.EXE");
    EXPECT_EQ(find_on_path("TOOL.EXE", at("c"), ';', extensions), upper);
}
