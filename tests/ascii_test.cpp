// The ASCII case rule, and the keyword and extension checks that rely on it, under a locale
// whose own case rule differs (tr_TR: 'I' folds to the dotless i).

#include "build/core/build_command.hpp"
#include "build/core/milestones.hpp"
#include "compiled_locale.hpp"
#include "platform/ascii.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>

using namespace vantrel;

struct FoldCase {
    const char* name;
    const char* text;
    const char* other;
    bool equal;
};

class AsciiFold : public ::testing::TestWithParam<FoldCase> {};

TEST_P(AsciiFold, OnlyAsciiLettersFold) {
    const FoldCase& c = GetParam();
    EXPECT_EQ(platform::equal_ignoring_case(c.text, c.other), c.equal);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, AsciiFold,
    ::testing::Values(FoldCase{"Letters", "APP.ICO", "app.ico", true},
                      FoldCase{"DigitsAndPunctuation", "cp1252-[x]", "CP1252-[X]", true},
                      // The bytes around '@' and '[' are not letters: no off-by-one fold.
                      FoldCase{"NeighboursOfTheLetters", "@[`{", "`{@[", false},
                      FoldCase{"AccentedLettersStayThemselves", "\xC3\x89", "\xC3\xA9", false},
                      FoldCase{"DottedCapitalIIsNotI", "\xC4\xB0", "i", false},
                      FoldCase{"LengthsDiffer", "abc", "ab", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AsciiRule, EveryCapitalFoldsToItsSmallLetterAndNoOtherByteChanges) {
    const std::string capitals = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string smalls = "abcdefghijklmnopqrstuvwxyz";
    EXPECT_EQ(platform::fold(capitals), smalls);
    EXPECT_TRUE(platform::equal_ignoring_case(capitals, smalls));
    for (int byte = 0; byte < 256; ++byte) {
        const char c = static_cast<char>(byte);
        if (capitals.find(c) == std::string::npos) {
            EXPECT_EQ(platform::fold(c), c) << "byte " << byte;
        }
    }
    // The bytes just outside the capitals ('@' before 'A', '[' after 'Z') are not letters.
    EXPECT_EQ(platform::fold('@'), '@');
    EXPECT_EQ(platform::fold('['), '[');
    EXPECT_FALSE(platform::equal_ignoring_case("@", "`"));
    EXPECT_FALSE(platform::equal_ignoring_case("[", "{"));
}

TEST(AsciiRule, EndingsAndSearchesIgnoreCase) {
    EXPECT_TRUE(platform::ends_with_ignoring_case("/x/SCRIPT.PY", ".py"));
    EXPECT_FALSE(platform::ends_with_ignoring_case("py", ".py"));
    EXPECT_TRUE(platform::contains_ignoring_case("1 INFO: BUILDING EXE", "Building EXE"));
    EXPECT_FALSE(platform::contains_ignoring_case("Buildin", "Building"));
    EXPECT_EQ(platform::fold("PATHEXT .EXE \xC3\x89"), "pathext .exe \xC3\x89");
}

/// Switches the whole process to a compiled locale and back.
class TurkishLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!locale.ok())
            GTEST_SKIP() << locale.why();
        const char* old = std::getenv("LOCPATH");
        had_locpath = old != nullptr;
        old_locpath = old ? old : "";
        old_locale = std::setlocale(LC_ALL, nullptr);
        ::setenv("LOCPATH", locale.folder().c_str(), 1);
        ASSERT_NE(std::setlocale(LC_ALL, locale.name().c_str()), nullptr);
    }
    void TearDown() override {
        std::setlocale(LC_ALL, old_locale.c_str());
        if (had_locpath)
            ::setenv("LOCPATH", old_locpath.c_str(), 1);
        else
            ::unsetenv("LOCPATH");
    }

    vantrel::testing::CompiledLocale locale{"tr_TR.UTF-8", "tr_TR", "UTF-8"};
    std::string old_locale;
    std::string old_locpath;
    bool had_locpath = false;
    vantrel::testing::TempTree tree{"ascii"};
};

TEST_F(TurkishLocale, CapitalIStillMatchesInIconsAndStageKeywords) {
    // The locale really is in force: its own rule keeps 'I' (lower case would be U+0131).
    ASSERT_NE(std::tolower('I'), 'i');

    const std::string icon = tree.file("APP.ICO");
    EXPECT_EQ(build::icon_options(icon, "Windows"), (std::vector<std::string>{"--icon", icon}));

    const build::Milestone* stage = build::match_milestone("30 INFO: BUILDING EXE FROM EXE-00.TOC");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->label, "Building EXE...");
    stage = build::match_milestone("PROCESSING MODULE HOOKS");
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->label, "Processing...");
}
