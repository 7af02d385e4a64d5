// A module that cannot load for want of a DLL it needs is reported by the DLL that is missing,
// not by its own name, as Windows reports it.

#include "platform/shared_library.hpp"
#include "support.hpp"

#include "error_text_support.hpp"

#include <gtest/gtest.h>

using namespace vantrel::platform;
using namespace vantrel::testing_windows;

namespace {

/// A folder holding the given modules of the chain dep_user -> dep_middle -> dep_leaf.
struct ModuleFolder {
    ScratchFolder folder{"vantrel-modules"};
    explicit ModuleFolder(std::initializer_list<const char*> modules) {
        for (const char* module : modules) {
            const std::string built = executable_folder() + "\\modules\\" + module;
            EXPECT_TRUE(CopyFileW(widen(built).c_str(), widen(folder.at(module)).c_str(), TRUE))
                << built;
        }
    }
    std::string at(const char* name) const { return folder.at(name); }
};

} // namespace

TEST(SharedLibraryOpen, NamesTheDllThatIsMissingAndWhoNeedsIt) {
    struct Case {
        const char* name;
        std::initializer_list<const char*> present;
        const char* missing;   ///< the DLL the message names
        const char* needed_by; ///< the module that imports it
    };
    const Case cases[] = {
        {"what the module imports", {"dep_user.dll"}, "dep_middle.dll", "dep_user.dll"},
        {"what its import imports",
         {"dep_user.dll", "dep_middle.dll"},
         "dep_leaf.dll",
         "dep_middle.dll"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleFolder modules(c.present);
        std::string error;
        EXPECT_FALSE(SharedLibrary::open(modules.at("dep_user.dll"), error));
        EXPECT_EQ(error, std::string(c.missing) + " (needed by " + modules.at(c.needed_by) +
                             ") not found");
    }

    ModuleFolder whole({"dep_user.dll", "dep_middle.dll", "dep_leaf.dll"});
    std::string error;
    SharedLibrary library = SharedLibrary::open(whole.at("dep_user.dll"), error);
    ASSERT_TRUE(library) << error;
    using Entry = int (*)();
    EXPECT_EQ(reinterpret_cast<Entry>(library.symbol("dep_user"))(), 3);
}

// Where the module itself is missing or is no DLL, Windows' own words say so.
TEST(SharedLibraryOpen, AModuleMissingOrBrokenItselfIsReportedInWindowsWords) {
    ModuleFolder modules({});
    make_file(modules.at("broken.dll"), "MZ but nothing more");
    struct Case {
        const char* name;
        std::string path;
    };
    for (const Case& c : {Case{"missing", modules.at("dep_user.dll")},
                          Case{"no image", modules.at("broken.dll")}}) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(SharedLibrary::open(c.path, error));
        EXPECT_TRUE(error.ends_with(" (" + c.path + ")")) << error;
        EXPECT_EQ(error.find("needed by"), std::string::npos) << error;
        EXPECT_FALSE(error.starts_with(" (")) << "no words: " << error;
    }
}
