#pragma once
// Where the interpreter takes Tcl's and Tk's scripts and packages from.

#include <string>

namespace vantrel::app {

/// The script libraries an interpreter is set up with (see create_window_interp).
struct ScriptLibraries {
    /// The `lib` folder holding tcl8.6/, tk8.6/ and Tcl's module tree tcl8/; "" leaves the
    /// choice to Tcl and Tk.
    std::string lib;
    /// Scripts, packages, modules and encodings come from `lib` only: not from the folders Tcl
    /// adds by default (`<program folder>/../lib` among them), nor from TCL_LIBRARY, TK_LIBRARY,
    /// TCLLIBPATH or the module path's variables.
    bool only_lib = false;
};

/// The rule for a program in `executable_folder` on `host_system`. On Windows the program
/// carries its own Tcl and Tk in `<executable folder>/lib` and takes nothing from anywhere
/// else: any user can make the folders around a program's own (`C:\lib` beside `C:\Tools`).
/// Elsewhere Tcl and Tk are the system's and so is the search, which finds the system's
/// packages (tkdnd on Linux); only a Tcl shipped beside the executable
/// (`<executable folder>/lib/tcl8.6/init.tcl`) is preferred to the system's scripts.
ScriptLibraries script_libraries_for(const std::string& host_system,
                                     const std::string& executable_folder);

} // namespace vantrel::app
