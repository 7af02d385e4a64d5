#include "app/core/script_libraries.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace vantrel::app;

struct LibrariesCase {
    const char* name;
    const char* system;
    const char* file;     ///< made below the tree ("" for none)
    bool expect_lib;      ///< `<tree>/prog/lib`, else ""
    bool expect_only_lib; ///< nothing but that folder
};

class ScriptLibrariesRule : public ::testing::TestWithParam<LibrariesCase> {};

TEST_P(ScriptLibrariesRule, AreTheProgramsOwnOnWindowsAndTheSystemsElsewhere) {
    const LibrariesCase& c = GetParam();
    const vantrel::testing::TempTree tree("libraries");
    const std::string program = tree.folder("prog");
    if (*c.file)
        tree.file(c.file);
    const ScriptLibraries libraries = script_libraries_for(c.system, program);
    EXPECT_EQ(libraries.lib, c.expect_lib ? tree.at("prog/lib") : "");
    EXPECT_EQ(libraries.only_lib, c.expect_only_lib);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptLibrariesRule,
    ::testing::Values(
        // Even when the folder is missing: Tcl then says it cannot start, rather than looking
        // elsewhere.
        LibrariesCase{"windows", "Windows", "", true, true},
        LibrariesCase{"windows_with_its_tcl", "Windows", "prog/lib/tcl8.6/init.tcl", true, true},
        // Linux takes Debian's tkdnd from the system's search: left as Tcl makes it.
        LibrariesCase{"linux", "Linux", "", false, false},
        LibrariesCase{"linux_with_a_tcl_beside_it", "Linux", "prog/lib/tcl8.6/init.tcl", true,
                      false},
        LibrariesCase{"macos_with_a_tcl_beside_it", "Darwin", "prog/lib/tcl8.6/init.tcl", true,
                      false},
        // A folder without Tcl's init.tcl is not a Tcl.
        LibrariesCase{"linux_with_another_lib", "Linux", "prog/lib/tcl8.6/other.tcl", false,
                      false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ScriptLibraries, NoneWhenTheProgramsFolderIsUnknown) {
    EXPECT_EQ(script_libraries_for("Windows", "").lib, "");
    EXPECT_FALSE(script_libraries_for("Windows", "").only_lib);
}
