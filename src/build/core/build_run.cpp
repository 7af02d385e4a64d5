#include "build/core/build_run.hpp"

#include "build/core/build_command.hpp"
#include "build/core/milestones.hpp"
#include "platform/fs_path.hpp"
#include "platform/host.hpp"
#include "platform/lines.hpp"
#include "platform/path_limit.hpp"
#include "platform/process.hpp"
#include "platform/refused_run.hpp"
#include "platform/run_failure.hpp"
#include "platform/text_decode.hpp"
#include "platform/text_trim.hpp"
#include "platform/win_quote.hpp"

#include <array>
#include <optional>

namespace vantrel::build {
namespace {

/// Reads the child's merged output to its end: each line decoded, trimmed at its end and logged,
/// and the bar moved when the line names a stage other than the one it shows.
void report_output(platform::ChildProcess& child, const std::string& encoding,
                   const BuildReport& report) {
    platform::LineSplitter splitter;
    // A stage named again moves nothing. PyInstaller prints hundreds of "Processing ..." lines
    // in a row; each progress report reaches the window as a task of its own, between two
    // lines, so reporting every one would redraw the log once per line.
    const Milestone* shown = nullptr;
    const auto on_line = [&](std::string_view bytes) {
        const std::string line = platform::trim_right(platform::decode_strict(bytes, encoding));
        report.log(line);
        const Milestone* stage = match_milestone(line);
        if (stage && stage != shown) {
            shown = stage;
            report.set_progress(stage->percent, std::string(stage->label));
        }
    };
    std::array<char, 8192> buffer;
    while (std::size_t n = child.read(buffer.data(), buffer.size()))
        splitter.feed(std::string_view(buffer.data(), n), on_line);
    splitter.finish(on_line);
}

/// The end of a build whose child exited with `code`.
void report_outcome(std::uint32_t code, const BuildRequest& request, const BuildHost& host,
                    const BuildReport& report) {
    if (code != 0) {
        report.set_progress(0, "Compilation failed.");
        report.log("\nCompilation failed.");
        return;
    }
    report.set_progress(100, "Complete!");
    if (host.system == platform::DARWIN) {
        report.log("\nSUCCESS: .app bundle created!");
    } else if (host.system == platform::LINUX) {
        report.log("\nSUCCESS: Binary created!");
    } else {
        report.produced_exe(produced_windows_executable(request.script));
        report.log("\nSUCCESS: EXE Created");
    }
    const std::string dist = dist_folder(request.script);
    report.log("Check: " + (host.display_path ? host.display_path(dist) : dist));
}

} // namespace

void run_build(const BuildRequest& request, const BuildHost& host, const BuildReport& report) {
    std::optional<platform::ChildProcess> child;
    try {
        if (!platform::path_exists(request.script)) {
            report.log("ERROR: Invalid Python script.");
            return;
        }
        std::string python = host.find_python(report.log);
        if (python.empty()) {
            report.log("ERROR: Could not locate a Python interpreter.");
            report.log("Make sure Python is installed and on your PATH.");
            return;
        }
        // The child runs in the script's folder: a relative interpreter path would break there.
        python = platform::from_path(platform::absolute_path(platform::to_path(python)));
        const std::vector<std::string> argv = build_command(python, request, host.system);
        std::string folder = script_folder(request.script);
        // What the system cannot start as asked is refused in one line before a run is
        // announced, the bar left as it was: a folder or an interpreter past Windows' path
        // limit with no short name, and an interpreter that is a batch file (a pyenv-win shim),
        // which runs through cmd.exe, given an argument or a folder cmd.exe cannot take.
        try {
            folder = platform::child_working_folder(folder);
            platform::child_program(argv.front());
            if (host.system == platform::WINDOWS)
                platform::check_windows_command(argv, folder);
        } catch (const platform::RefusedRun& refusal) {
            report.log(std::string("ERROR: ") + refusal.what());
            return;
        }

        report.log("\n--- Starting Compilation ---");
        report.log("Running PyInstaller...");
        report.set_progress(5, "Starting compilation...");

        child.emplace(platform::ChildProcess::start(argv, folder, platform::OutputMode::merged));
        report_output(*child, host.text_encoding, report);
        const std::uint32_t code = child->wait();
        child.reset();
        report_outcome(code, request, host, report);
    } catch (...) {
        // No orphan keeps writing and no zombie remains.
        if (child)
            child->kill_and_reap();
        report.reset_progress();
        report.log(platform::run_failure_line(std::current_exception()));
    }
}

} // namespace vantrel::build
