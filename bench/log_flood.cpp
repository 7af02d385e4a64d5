// Our side of the log flood: the program's window (CompilerApp, as main builds it) and a build
// whose stand-in Python prints every line of LINES_FILE: the output comes through a pipe and
// the program's own build run (split into lines, decoded, trimmed, matched against the stages,
// handed to the log from the worker thread), as a real build's does. The same `after 10` timer
// as bench/peer_flood.tcl runs throughout; its worst lateness is how long the window could not
// answer. Prints the figures on one line, in peer_flood.tcl's format.
// Usage: log_flood LINES_FILE (needs a display)
//        log_flood --census: what the window is made of instead (bench/census.tcl), to compare
//        with a peer's

#include "app/compiler_app.hpp"
#include "app/core/host_config.hpp"
#include "app/startup.hpp"

#include <tcl.h>
#include <tk.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <time.h>

namespace {

double ms(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// A figure of /proc/self/status, such as "VmRSS:", in kB.
long status_kb(const std::string& key) {
    std::ifstream status("/proc/self/status");
    std::string word;
    long kb = -1;
    while (status >> word)
        if (word == key && status >> kb)
            break;
    return kb;
}

// A fixed script: the lateness probe shared in spirit with peer_flood.tcl.
constexpr const char* PROBE = R"tcl(
proc ::tick {} {
    set now [clock milliseconds]
    set late [expr {$now - $::due}]
    if {$late > $::max_late} { set ::max_late $late }
    if {$late > 50} { incr ::late50 }
    set ::due [expr {$now + 10}]
    set ::tick [after 10 ::tick]
}
set ::max_late 0
set ::late50 0
set ::due [expr {[clock milliseconds] + 10}]
set ::tick [after 10 ::tick]
)tcl";

// A folder holding an empty script and a stand-in `python` that prints `lines_file`, first on
// PATH: the build finds it as it finds a real interpreter.
std::string make_stand_in(const std::string& lines_file) {
    char folder[] = "/tmp/log_flood.XXXXXX";
    if (!mkdtemp(folder))
        return {};
    const std::string dir = folder;
    std::ofstream(dir + "/python") << "#!/bin/sh\nexec cat \"$VANTREL_FLOOD_LINES\"\n";
    chmod((dir + "/python").c_str(), 0755);
    std::ofstream(dir + "/flood.py") << "\n";
    setenv("VANTREL_FLOOD_LINES", lines_file.c_str(), 1);
    setenv("PATH", (dir + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin")).c_str(), 1);
    return dir;
}

} // namespace

int main(int argc, char** argv) {
    using namespace vantrel;
    if (argc != 2) {
        std::fprintf(stderr, "usage: log_flood LINES_FILE | --census\n");
        return 2;
    }
    std::string error;
    Tcl_Interp* interp = app::create_window_interp(argv[0], error);
    if (!interp) {
        std::fprintf(stderr, "log_flood: %s\n", error.c_str());
        return 1;
    }
    app::HostConfig host = app::HostConfig::current();
    host.resource_dir = VANTREL_RESOURCES;
    static app::CompilerApp compiler(interp, host);
    Tcl_EvalEx(interp, "update", -1, TCL_EVAL_GLOBAL);
    if (std::string(argv[1]) == "--census") {
        const bool ok = Tcl_EvalFile(interp, VANTREL_BENCH_DIR "/census.tcl") == TCL_OK &&
                        Tcl_EvalEx(interp, "puts [census]", -1, TCL_EVAL_GLOBAL) == TCL_OK;
        if (!ok)
            std::fprintf(stderr, "log_flood: %s\n", Tcl_GetStringResult(interp));
        app::end_program(compiler.ui_queue(), ok ? 0 : 1);
    }

    std::ifstream in(argv[1], std::ios::binary);
    const long count = std::count(std::istreambuf_iterator<char>(in), {}, '\n');
    const std::string dir = make_stand_in(argv[1]);
    if (dir.empty()) {
        std::fprintf(stderr, "log_flood: cannot make a temporary folder\n");
        return 1;
    }
    std::atomic<bool> done{false};
    const double start = ms(CLOCK_MONOTONIC);
    const double start_cpu = ms(CLOCK_PROCESS_CPUTIME_ID);
    Tcl_EvalEx(interp, PROBE, -1, TCL_EVAL_GLOBAL);
    std::thread worker([&] {
        build::BuildRequest request;
        request.script = dir + "/flood.py";
        compiler.compile_script(request);
        compiler.post_to_ui([&] { done = true; });
    });
    while (!done)
        Tcl_DoOneEvent(TCL_ALL_EVENTS);
    worker.join();
    Tcl_EvalEx(interp, "after cancel $::tick", -1, TCL_EVAL_GLOBAL);
    const double wall = ms(CLOCK_MONOTONIC) - start;
    const double cpu = ms(CLOCK_PROCESS_CPUTIME_ID) - start_cpu;
    const std::string shown = compiler.tk(compiler.log, "count", "-lines", "1.0", "end").str();
    std::printf("lines=%ld shown=%s wall_ms=%.0f cpu_ms=%.0f max_late_ms=%s late50=%s rss_kb=%ld "
                "anon_kb=%ld\n",
                count, shown.c_str(), wall, cpu, Tcl_GetVar(interp, "::max_late", TCL_GLOBAL_ONLY),
                Tcl_GetVar(interp, "::late50", TCL_GLOBAL_ONLY), status_kb("VmRSS:"),
                status_kb("RssAnon:"));
    for (const char* name : {"/python", "/flood.py"})
        std::remove((dir + name).c_str());
    rmdir(dir.c_str());
    app::end_program(compiler.ui_queue(), 0);
}
