// Start-up: prepare the process, open the window with file drops, run the event loop.

#include "app/compiler_app.hpp"
#include "app/core/host_config.hpp"
#include "app/core/script_libraries.hpp"
#include "app/startup.hpp"
#include "platform/host.hpp"
#include "platform/process.hpp"

#include <tk.h>

#include <clocale>
#include <cstdio>

int main(int /*argc*/, char** argv) {
    using namespace vantrel;
    // A child always gets an input, even when we were started without one.
    platform::ensure_standard_fds();
    std::setlocale(LC_CTYPE, "");
    platform::declare_dpi_awareness();
    // Whatever fails before the window runs ends in the message that says why, never in
    // std::terminate.
    try {
        const app::HostConfig host = app::HostConfig::current();
        std::string error;
        Tcl_Interp* interp = app::create_window_interp(
            argv[0], error, app::script_libraries_for(host.system, platform::executable_folder()));
        if (!interp) {
            platform::tell_startup_failure(error);
            return 1;
        }
        static app::CompilerApp compiler(interp, host);
        app::replace_exit_command(interp, compiler.ui_queue());
        Tk_MainLoop();
        app::end_program(compiler.ui_queue(), 0);
    } catch (const std::exception& e) {
        platform::tell_startup_failure(e.what());
        std::fflush(nullptr);
        std::_Exit(1);
    }
}
