// The Compile button: the request taken at the press and the build worker, which runs the
// build and posts what it reports to the window.

#include "app/compiler_app.hpp"
#include "build/core/build_run.hpp"
#include "build/core/python_finder.hpp"
#include "tk/text.hpp"
#include "widgets/placeholder_entry.hpp"

namespace vantrel::app {

build::BuildRequest CompilerApp::build_request() {
    build::BuildRequest request;
    request.script = _current_script_path;
    // The inputs hold names as shown; the request holds the bytes the system knows them by.
    if (icon_box)
        request.icon = tk::to_native(icon_box->get_real_value());
    for (const std::string& entry : listed_data_files())
        request.data_entries.push_back(tk::to_native(entry));
    return request;
}

void CompilerApp::compile_thread() {
    // --clean wipes PyInstaller's shared cache and two builds of one script write the same
    // folders: a second build at the same time would corrupt the first one's output.
    start_exclusive_worker(build_running_, "ERROR: A build is already running.",
                           &CompilerApp::update_log,
                           [this, request = build_request()] { compile_script(request); });
}

void CompilerApp::compile_script(const build::BuildRequest& request) {
    const build::BuildHost build_host{
        run_host(), [this](const std::function<void(const std::string&)>& log) {
            return build::find_python(build::python_search(host.python_patterns), log);
        }};
    build::run_build(
        request, build_host,
        {[this](const std::string& line) { update_log(line); },
         [this](double value, const std::string& label) { _set_progress(value, label); },
         [this] { _reset_progress(); },
         [this](const std::string& exe) {
             post_to_ui([this, exe] {
                 _last_compiled_exe = exe;
                 _autofill_seal_exe();
             });
         }});
}

} // namespace vantrel::app
