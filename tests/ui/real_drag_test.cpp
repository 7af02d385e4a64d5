// A real drag from another program onto the nested script zone.

#include "../temp_tree.hpp"
#include "real_drag.hpp"

#include <filesystem>

using vantrel::testing::RealDragTest;

TEST_F(RealDragTest, FileWithSpacesAndNonAsciiLettersLandsOnTheNestedScriptZone) {
    namespace fs = std::filesystem;
    // A space in the folder's name too: "vantrel-drag test-XXXXXX".
    const vantrel::testing::TempTree tree("drag test");
    const fs::path file = tree.file("Über café app.py", "print(1)\n");
    auto& a = make_app();
    const bool landed = real_drag(file.string(), a.script_path_label,
                                  [&] { return !a._current_script_path.empty(); });
    ASSERT_TRUE(landed) << "the drop never arrived";
    EXPECT_EQ(a._current_script_path, file.string());
    EXPECT_EQ(cget(a.script_path_label, "-text"), file.string());
}
