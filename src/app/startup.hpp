#pragma once
// Creating the toolkit's window with file-drop support, and ending the program.

#include "app/core/script_libraries.hpp"

#include <tcl.h>

#include <memory>
#include <string>

namespace vantrel::app {

class UiQueue;

/// Creates an interpreter with Tk and file drops set up (widgets::setup_file_drops), and sets
/// `tk scaling` to 1.4. Tcl's and Tk's scripts come from `libraries` (script_libraries_for);
/// with only_lib, so do Tcl's encodings and every package and module. Returns nullptr and the
/// toolkit's message in `error` when the window or file drops cannot be had. The first call in
/// a process fixes Tcl's library path for the process.
Tcl_Interp* create_window_interp(const char* argv0, std::string& error,
                                 const ScriptLibraries& libraries = {});

/// Where the locale's charset is plain ASCII (LANG=C), makes UTF-8 Tcl's system encoding: Tcl's
/// own choice there is iso8859-1, with which its file dialogs show a UTF-8 "café.py" as
/// "cafÃ©.py". The same choice default_text_encoding makes for child output. Call after
/// Tcl_FindExecutable and before any file dialog; it holds for the whole process.
void choose_system_encoding();

/// Ends the process at once: closes `queue` so worker posts are dropped, deletes the files
/// remembered by create_temp_file_removed_at_exit, flushes stdio and
/// calls _Exit. Tearing Tcl down while a worker still posts crashes, so it never is.
[[noreturn]] void end_program(const std::shared_ptr<UiQueue>& queue, int code);

/// Replaces Tcl's `exit` command with end_program.
void replace_exit_command(Tcl_Interp* interp, const std::shared_ptr<UiQueue>& queue);

} // namespace vantrel::app
