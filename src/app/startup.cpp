#include "app/startup.hpp"

#include "app/ui_queue.hpp"
#include "platform/exit_removal.hpp"
#include "platform/fs_path.hpp"
#include "platform/text_decode.hpp"
#include "tk/package_search.hpp"
#include "widgets/drop_target.hpp"

#include <tk.h>

#include <cstdio>
#include <cstdlib>

namespace vantrel::app {
namespace {

std::string result_of(Tcl_Interp* interp) {
    return Tcl_GetStringResult(interp);
}

} // namespace

void choose_system_encoding() {
    if (platform::is_utf8_encoding(platform::default_text_encoding()) &&
        std::string(Tcl_GetEncodingName(nullptr)) != "utf-8")
        Tcl_SetSystemEncoding(nullptr, "utf-8");
}

Tcl_Interp* create_window_interp(const char* argv0, std::string& error,
                                 const ScriptLibraries& libraries) {
    const auto in_lib = [&](const char* name) {
        return platform::from_path(platform::to_path(libraries.lib) / name);
    };
    const std::string tcl_library = libraries.lib.empty() ? "" : in_lib("tcl8.6");
    if (libraries.only_lib) {
        // Tcl_FindExecutable loads the system encoding (cp1252...) from the first "encoding"
        // folder of its library path, which goes on, from the folder of tcl86.dll, to
        // `../lib/tcl8.6` and `../../library`, outside the program: an encoding planted there
        // was read. The search path must be set before, and Tcl's subsystems, which hold it,
        // are first set up by Tcl_CreateInterp: an interpreter made and dropped at once.
        Tcl_DeleteInterp(Tcl_CreateInterp());
        const tk::Obj encodings = tk::Obj::list(std::vector<std::string>{
            platform::from_path(platform::to_path(tcl_library) / "encoding")});
        Tcl_SetEncodingSearchPath(encodings.get());
    }
    Tcl_FindExecutable(argv0);
    choose_system_encoding();
    Tcl_Interp* interp = Tcl_CreateInterp();
    tk::Interp tcl(interp);
    // Tk names the application after argv0's tail ("vantrel", class "Vantrel"): the name `send`
    // reaches and the WM_CLASS a desktop matches to our menu entry. Unset, both are "tk".
    if (argv0) {
        Tcl_DString name;
        Tcl_ExternalToUtfDString(nullptr, argv0, -1, &name);
        Tcl_SetVar2(interp, "argv0", nullptr, Tcl_DStringValue(&name), TCL_GLOBAL_ONLY);
        Tcl_DStringFree(&name);
    }
    try {
        // Set, these are the only folders Tcl and Tk look in for their own scripts.
        if (!tcl_library.empty())
            tcl.set_var("tcl_library", tcl_library);
        if (libraries.only_lib)
            tcl.set_var("tk_library", in_lib("tk8.6"));
        if (Tcl_Init(interp) != TCL_OK) {
            error = result_of(interp);
            return nullptr;
        }
        // Before Tk_Init, whose `package require msgcat` is the first package search.
        if (libraries.only_lib)
            tk::limit_package_search(tcl, {tcl_library, libraries.lib}, {libraries.lib});
    } catch (const tk::TclError& e) {
        error = e.what();
        return nullptr;
    }
    if (Tk_Init(interp) != TCL_OK || !widgets::setup_file_drops(interp, error)) {
        if (error.empty())
            error = result_of(interp);
        return nullptr;
    }
    if (Tcl_EvalEx(interp, "tk scaling 1.4", -1, TCL_EVAL_GLOBAL) != TCL_OK) {
        error = result_of(interp);
        return nullptr;
    }
    return interp;
}

void end_program(const std::shared_ptr<UiQueue>& queue, int code) {
    if (queue)
        queue->close();
    // A worker may hold a private key on disk; _Exit runs no destructor that would delete it.
    platform::remove_files_at_exit();
    std::fflush(nullptr);
    std::_Exit(code);
}

namespace {
int exit_command(ClientData data, Tcl_Interp* interp, int objc, Tcl_Obj* const objv[]) {
    int code = 0;
    if (objc > 1 && Tcl_GetIntFromObj(interp, objv[1], &code) != TCL_OK)
        return TCL_ERROR;
    end_program(*static_cast<std::shared_ptr<UiQueue>*>(data), code);
}
} // namespace

void replace_exit_command(Tcl_Interp* interp, const std::shared_ptr<UiQueue>& queue) {
    Tcl_CreateObjCommand(interp, "exit", exit_command, new std::shared_ptr<UiQueue>(queue),
                         [](ClientData d) { delete static_cast<std::shared_ptr<UiQueue>*>(d); });
}

} // namespace vantrel::app
