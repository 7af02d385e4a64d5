/*
 * Checks how the text of a drag and drop, a Tcl list of paths, is taken apart. One table runs
 * through pick_dropped_file, which gives the first path with the wanted extension or nothing; the
 * other runs through dropped_files, which gives the non-empty names in the order dropped. Both
 * tables also hold text that is not a valid Tcl list, and there the whole text counts as one name.
 */
#include "widgets/drop_list.hpp"

#include <gtest/gtest.h>

using vantrel::widgets::pick_dropped_file;

struct DropCase {
    const char* name;
    std::string data;
    // nullopt means that nothing in the drop has the extension, which is also the answer for an
    // empty drop.
    std::optional<std::string> picked;
};

// GoogleTest finds this overload through the namespace of its argument and prints the case name
// instead of the struct's raw bytes, so it must stay in the same namespace as the struct.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DropParsing : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropParsing, PicksTheFirstPythonFile) {
    EXPECT_EQ(pick_dropped_file(GetParam().data, ".py"), GetParam().picked);
}

// The lambda at the end makes each case name part of the test's name, so the names must be unique
// and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Drops, DropParsing,
    ::testing::Values(
        DropCase{"PlainPath", "/home/me/app.py", "/home/me/app.py"},
        DropCase{"BracedPathWithSpaces", "{/home/me/my app.py}", "/home/me/my app.py"},
        DropCase{"CapitalExtension", "/home/me/APP.PY", "/home/me/APP.PY"},
        DropCase{"TextFileIgnored", "/home/me/notes.txt", std::nullopt},
        DropCase{"FolderIgnored", "/home/me/project", std::nullopt},
        DropCase{"SeveralFilesFirstPythonWins", "/a/readme.md {/b/my tool.py} /c/other.py",
                 "/b/my tool.py"},
        DropCase{"BracesInsideName", "{/tmp/a{b}.py}", "/tmp/a{b}.py"},
        DropCase{"UnbalancedBraceEscaped", "/tmp/x\\}.py", "/tmp/x}.py"},
        DropCase{"BackslashesInBracedWindowsPath", "{C:\\Users\\me\\app.py}",
                 "C:\\Users\\me\\app.py"},
        DropCase{"NonAsciiName", "{/tmp/café ü.py}", "/tmp/café ü.py"},
        DropCase{"TclMetacharactersStayText", "{/tmp/x[exec rm -rf ~]$y.py}",
                 "/tmp/x[exec rm -rf ~]$y.py"},
        DropCase{"MalformedListFallsBackToBraceStripping", "{/tmp/odd {name.py",
                 "/tmp/odd {name.py"},
        // Braced whole by a dropper that does not escape: the closing brace at the end is the
        // wrapper's, one inside the name stays.
        DropCase{"MalformedListLosesTheClosingBraceAtItsEnd", "{/tmp/odd {name.py}",
                 "/tmp/odd {name.py"},
        DropCase{"MalformedListKeepsAClosingBraceInsideTheName", "{/tmp/b}.py}", "/tmp/b}.py"},
        DropCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct AllDroppedCase {
    const char* name;
    std::string data;
    // No extension is asked for here, so folders and repeated names are expected as well, while
    // `{} /p/a {}` gives just /p/a.
    std::vector<std::string> names;
};

void PrintTo(const AllDroppedCase& c, std::ostream* os) {
    *os << c.name;
}

class AllDropped : public ::testing::TestWithParam<AllDroppedCase> {};

TEST_P(AllDropped, EveryNameArrivesWholeInTheOrderDropped) {
    EXPECT_EQ(vantrel::widgets::dropped_files(GetParam().data), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Drops, AllDropped,
    ::testing::Values(AllDroppedCase{"FolderAndFilesInOrder",
                                     "/p/assets {/p/b c.txt} /p/a.txt",
                                     {"/p/assets", "/p/b c.txt", "/p/a.txt"}},
                      AllDroppedCase{"SameNameTwiceStaysTwice", "/p/a /p/a", {"/p/a", "/p/a"}},
                      AllDroppedCase{"MetacharactersAndBracesStayText",
                                     "{/p/x[exec rm]$y} /p/b\\{c\\}d",
                                     {"/p/x[exec rm]$y", "/p/b{c}d"}},
                      AllDroppedCase{"NonAscii", "{/p/Über café}", {"/p/Über café"}},
                      AllDroppedCase{"EmptyElementsLeftOut", "{} /p/a {}", {"/p/a"}},
                      AllDroppedCase{
                          "MalformedListIsOneName", "{/tmp/odd {name", {"/tmp/odd {name"}},
                      AllDroppedCase{"Empty", "", {}}),
    [](const auto& info) { return std::string(info.param.name); });
