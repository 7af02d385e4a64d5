#pragma once
// Build stages recognised in PyInstaller's output, and how far each one moves the bar.

#include <array>
#include <string_view>

namespace vantrel::build {

struct Milestone {
    std::string_view keyword;
    double percent;
    std::string_view label;
};

/// Checked in this order; the first row whose keyword occurs in a line wins.
inline constexpr std::array<Milestone, 10> PROGRESS_MILESTONES{{
    {"Building PKG", 15, "Building package..."},
    {"checking PKG", 20, "Checking package..."},
    {"Building EXE", 30, "Building EXE..."},
    {"Appending PKG", 45, "Appending package to EXE..."},
    {"Building COLLECT", 55, "Collecting files..."},
    {"Analyzing", 65, "Analyzing dependencies..."},
    {"Processing", 75, "Processing..."},
    {"Copying", 82, "Copying files..."},
    {"Writing", 90, "Writing output..."},
    {"successfully built", 98, "Finishing up..."},
}};

/// The first row whose keyword occurs in `line`, both compared in lower case (ASCII: the
/// keywords are ASCII, and other bytes never equal them); nullptr when none does.
const Milestone* match_milestone(std::string_view line);

} // namespace vantrel::build
