// The interpreter of a program that carries its own Tcl and Tk, as on Windows: scripts,
// packages and modules come from its own lib folder only, whatever lies around it or the
// environment names.

#include "app/startup.hpp"
#include "tk/interp.hpp"

#include "../temp_tree.hpp"

#include <gtest/gtest.h>
#include <tcl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vantrel;

namespace {

/// What this machine's tclsh8.6 prints for `script`, one entry per line.
std::vector<std::string> tclsh_lines(const std::string& script) {
    const std::string command = "echo '" + script + "' | tclsh8.6";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::vector<std::string> lines;
    char buffer[4096];
    while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Each planted file leaves a file named "ran-..." beside itself when Tcl runs it.
constexpr const char* MARK = "close [open [file join [file dirname [info script]] ran-[file "
                             "tail [info script]]] w]\n";

} // namespace

// The program's folder is <tree>/prog: its lib/ holds this machine's Tcl and Tk scripts, the
// msgcat module and tkdnd (which the Linux drop support needs). Everything Tcl would take from
// elsewhere is planted: <tree>/lib as the folder beside the program's own (what Tcl adds on
// Windows), named through TCLLIBPATH, TCL8_5_TM_PATH, TCL_LIBRARY and TK_LIBRARY.
TEST(OwnScriptLibraries, TakeNothingFromOutsideTheProgramsLibFolder) {
    const std::vector<std::string> system =
        tclsh_lines("puts [info library]; puts [lindex [package ifneeded msgcat [package "
                    "require msgcat]] end]; foreach d $auto_path { foreach f [glob -nocomplain "
                    "-directory $d tkdnd*/pkgIndex.tcl] { puts [file dirname $f] } }");
    ASSERT_GE(system.size(), 3u) << "tclsh8.6 did not say where its scripts, msgcat and tkdnd are";
    const fs::path tcl_scripts = system[0], msgcat = system[1], tkdnd = system[2];
    const fs::path tk_scripts = tcl_scripts.parent_path() / "tk8.6";

    const vantrel::testing::TempTree tree("own-libraries");
    const fs::path lib = tree.folder("prog/lib");
    fs::create_directory_symlink(tcl_scripts, lib / "tcl8.6");
    fs::create_directory_symlink(tk_scripts, lib / "tk8.6");
    fs::create_directory_symlink(tkdnd, lib / "tkdnd");
    tree.folder("prog/lib/tcl8/8.5");
    fs::create_symlink(msgcat, lib / "tcl8/8.5" / msgcat.filename());

    tree.file("lib/x/pkgIndex.tcl", MARK);
    tree.file("lib/tcl8/8.5/msgcat-9.0.tm", std::string(MARK) + "package provide msgcat 9.0\n");
    tree.file("lib/tcl8.6/init.tcl", MARK);
    tree.file("lib/tk8.6/tk.tcl", MARK);
    ::setenv("TCLLIBPATH", tree.at("lib").c_str(), 1);
    ::setenv("TCL8_5_TM_PATH", tree.at("lib/tcl8/8.5").c_str(), 1);
    ::setenv("TCL_LIBRARY", tree.at("lib/tcl8.6").c_str(), 1);
    ::setenv("TK_LIBRARY", tree.at("lib/tk8.6").c_str(), 1);

    std::string error;
    Tcl_Interp* interp = app::create_window_interp(nullptr, error, {lib.string(), true});
    ASSERT_NE(interp, nullptr) << error;
    tk::Interp tcl(interp);
    // A search that reaches every folder on the way: the planted index would run.
    EXPECT_FALSE(tcl.try_call({"package", "require", "vantrel-no-such-package"}));

    EXPECT_EQ("msgcat-" + tcl("package", "present", "msgcat").str() + ".tm",
              msgcat.filename().string());
    EXPECT_EQ(tcl("info", "library").str(), (lib / "tcl8.6").string());
    EXPECT_EQ(tcl.get_var("tk_library").str(), (lib / "tk8.6").string());
    EXPECT_EQ(tcl("encoding", "dirs").str(), (lib / "tcl8.6/encoding").string());
    std::vector<std::string> index_folders, module_folders;
    ASSERT_TRUE(tk::split_list(tcl.get_var("auto_path").str(), index_folders));
    ASSERT_TRUE(tk::split_list(tcl("::tcl::tm::path", "list").str(), module_folders));
    EXPECT_FALSE(module_folders.empty());
    index_folders.insert(index_folders.end(), module_folders.begin(), module_folders.end());
    for (const std::string& folder : index_folders)
        EXPECT_TRUE(folder == lib.string() || folder.rfind(lib.string() + "/", 0) == 0)
            << folder << " is searched";
    for (const auto& entry : fs::recursive_directory_iterator(tree.at("lib")))
        EXPECT_NE(entry.path().filename().string().rfind("ran-", 0), 0u)
            << entry.path() << ": a planted file ran";
    Tcl_DeleteInterp(interp);
}
