// The build run: PyInstaller as a child process, its output streamed into the log.

#include "app/compiler_app.hpp"
#include "app/text_trim.hpp"
#include "app/theme.hpp"
#include "build/build_command.hpp"
#include "build/milestones.hpp"
#include "build/python_finder.hpp"
#include "platform/fs_path.hpp"
#include "platform/lines.hpp"
#include "platform/process.hpp"
#include "platform/text_decode.hpp"
#include "tk/text.hpp"
#include "widgets/placeholder_entry.hpp"

#include <array>
#include <exception>
#include <optional>

namespace vantrel::app {

// Runs one PyInstaller build off the UI thread and reports it in the log and the progress bar. The
// window's inputs are copied into a request, an exclusive worker takes that copy, and the worker
// checks the script, finds an interpreter, starts the child and reads its output line by line. The
// order matters: output is drained before the exit code is awaited, and the path of a finished
// executable goes back to the window through post_to_ui. Either exception handler kills a child
// that is still held and resets the bar.
build::BuildRequest CompilerApp::build_request() {
    build::BuildRequest request;
    request.script = _current_script_path;
    // The inputs hold names as shown; the request holds the bytes the system knows them by.
    if (icon_box)
        request.icon = tk::to_native(icon_box->get_real_value());
    if (!data_listbox.empty()) {
        tk::split_list(tk(data_listbox, "get", 0, "end").str(), request.data_entries);
        if (request.data_entries != std::vector<std::string>{PLACEHOLDER_DATA_TEXT})
            for (std::string& entry : request.data_entries)
                entry = tk::to_native(entry);
    }
    return request;
}

// The capture calls build_request() while the lambda is being built, so the widgets are read on
// the calling thread and the build works from the copy.
void CompilerApp::compile_thread() {
    // --clean wipes PyInstaller's shared cache and two builds of one script write the same
    // folders: a second build at the same time would corrupt the first one's output.
    start_exclusive_worker(build_running_, "ERROR: A build is already running.",
                           &CompilerApp::update_log,
                           [this, request = build_request()] { compile_script(request); });
}

void CompilerApp::compile_script(const build::BuildRequest& request) {
    // Declared outside the try so that both handlers can reach it; it stays empty until the start
    // succeeds, so an earlier failure has nothing to kill.
    std::optional<platform::ChildProcess> child;
    try {
        if (!platform::path_exists(request.script)) {
            update_log("ERROR: Invalid Python script.");
            return;
        }
        build::PythonSearch search = build::python_search_for_host(host.system);
        search.patterns = host.python_patterns;
        std::string python = build::find_python(search);
        if (python.empty()) {
            update_log("ERROR: Could not locate a Python interpreter.");
            update_log("Make sure Python is installed and on your PATH.");
            return;
        }
        // The child runs in the script's folder: a relative interpreter path would break there.
        python = platform::from_path(std::filesystem::absolute(platform::to_path(python)));
        const std::vector<std::string> argv = build::build_command(python, request, host.system);

        update_log("\n--- Starting Compilation ---");
        update_log("Running PyInstaller...");
        _set_progress(5, "Starting compilation...");

        child.emplace(platform::ChildProcess::start(argv, build::script_folder(request.script),
                                                    platform::OutputMode::merged));
        // A read can stop anywhere, so "Analy" and "zing\n" may come in two chunks; the splitter
        // joins them before the line is decoded and matched.
        platform::LineSplitter splitter;
        const auto on_line = [&](std::string_view bytes) {
            const std::string line = trim_right(platform::decode_strict(bytes, host.text_encoding));
            update_log(line);
            if (const build::Milestone* stage = build::match_milestone(line))
                _set_progress(stage->percent, std::string(stage->label));
        };
        std::array<char, 8192> buffer;
        while (std::size_t n = child->read(buffer.data(), buffer.size()))
            splitter.feed(std::string_view(buffer.data(), n), on_line);
        splitter.finish(on_line);
        // Waiting comes after the output has been drained: a child blocked on a full pipe would
        // never exit.
        const std::uint32_t code = child->wait();
        // The child has already been waited for, so dropping it keeps a later exception from
        // trying to kill it.
        child.reset();

        if (code != 0) {
            _set_progress(0, "Compilation failed.");
            update_log("\nCompilation failed.");
            return;
        }
        _set_progress(100, "Complete!");
        const std::string dist = build::dist_folder(request.script);
        if (host.system == "Darwin") {
            update_log("\nSUCCESS: .app bundle created!");
        } else if (host.system == "Linux") {
            update_log("\nSUCCESS: Binary created!");
        } else {
            const std::string exe = build::produced_windows_executable(request.script);
            // The path is captured by value because the posted task can run after this function
            // has returned, when the local string is gone.
            post_to_ui([this, exe] {
                _last_compiled_exe = exe;
                _autofill_seal_exe();
            });
            update_log("\nSUCCESS: EXE Created");
        }
        update_log("Check: " + tk::from_native(dist));
    } catch (const std::exception& e) {
        // No orphan keeps writing and no zombie remains.
        if (child)
            child->kill_and_reap();
        _reset_progress();
        update_log(std::string("FATAL ERROR: ") + e.what());
    } catch (...) {
        if (child)
            child->kill_and_reap();
        _reset_progress();
        update_log("FATAL ERROR: unknown error");
    }
}

} // namespace vantrel::app
