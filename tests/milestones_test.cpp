/*
 * Parameterized checks of match_milestone: each row holds one log line and the percent and label
 * expected for it, or a negative percent when the line should match nothing. The single test body
 * runs once per row, so a new case needs only a new row. Several rows hold two keywords, or a
 * keyword in other capitals, to pin down which stage wins.
 */
#include "build/core/milestones.hpp"

#include <gtest/gtest.h>

using vantrel::build::match_milestone;

struct MilestoneCase {
    const char* name;
    const char* line;
    double percent; // < 0: no stage
    const char* label;
};

class MilestoneMatching : public ::testing::TestWithParam<MilestoneCase> {};

TEST_P(MilestoneMatching, FindsTheFirstStageInTableOrder) {
    const MilestoneCase& c = GetParam();
    const auto* stage = match_milestone(c.line);
    // A row such as EmptyLine, with -1, expects a null result, and its label is never compared.
    if (c.percent < 0) {
        EXPECT_EQ(stage, nullptr);
        return;
    }
    // ASSERT, not EXPECT: it ends the test here on null, before the lines below dereference the
    // pointer.
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->percent, c.percent);
    EXPECT_EQ(stage->label, c.label);
}

// The lambda turns each row's name into the test's suffix, so names must be unique and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Lines, MilestoneMatching,
    ::testing::Values(
        MilestoneCase{"RealPkgLine", "4733 INFO: Building PKG (CArchive) hello.pkg", 15,
                      "Building package..."},
        MilestoneCase{"CheckingPkgBeforeBuilding", "4733 INFO: checking PKG", 20,
                      "Checking package..."},
        MilestoneCase{"TwoKeywordsTakeTheEarlierRow", "Processing then Building PKG", 15,
                      "Building package..."},
        MilestoneCase{"CapitalsMatch", "BUILDING EXE", 30, "Building EXE..."},
        MilestoneCase{"AppendingBeatsAnalyzing", "Appending PKG after Analyzing", 45,
                      "Appending package to EXE..."},
        MilestoneCase{"AnalyzingAlone", "406 INFO: Analyzing base_library.zip ...", 65,
                      "Analyzing dependencies..."},
        MilestoneCase{"ProcessingHooks", "1523 INFO: Processing module hooks...", 75,
                      "Processing..."},
        MilestoneCase{"CopyingBootloader", "7263 INFO: Copying bootloader EXE to /x/dist/hello", 82,
                      "Copying files..."},
        MilestoneCase{"WritingLowerCase", "writing output", 90, "Writing output..."},
        MilestoneCase{"SuccessfullyBuilt", "Build complete! successfully built", 98,
                      "Finishing up..."},
        MilestoneCase{"NoKeyword", "396 INFO: checking Analysis", -1, ""},
        MilestoneCase{"EmptyLine", "", -1, ""},
        MilestoneCase{"NonAsciiAroundKeyword", "é Building COLLECT ü", 55, "Collecting files..."}),
    [](const auto& info) { return std::string(info.param.name); });
