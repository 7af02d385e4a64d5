// Our side of the log flood: the program's window (CompilerApp, as main builds it) and every
// line of LINES_FILE handed to update_log from a worker thread, as a build's output is. The same
// `after 10` timer as bench/peer_flood.tcl runs throughout; its worst lateness is how long the
// window could not answer. Prints the figures on one line, in peer_flood.tcl's format.
// Usage: log_flood LINES_FILE (needs a display)
//        log_flood --census: what the window is made of instead (bench/census.tcl), to compare
//        with a peer's

#include "app/compiler_app.hpp"
#include "app/host_config.hpp"
#include "app/startup.hpp"

#include <tcl.h>
#include <tk.h>

#include <atomic>
#include <cstdio>
#include <fstream>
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

    std::atomic<bool> done{false};
    long count = 0;
    const double start = ms(CLOCK_MONOTONIC);
    const double start_cpu = ms(CLOCK_PROCESS_CPUTIME_ID);
    Tcl_EvalEx(interp, PROBE, -1, TCL_EVAL_GLOBAL);
    std::thread worker([&] {
        std::ifstream in(argv[1]);
        std::string line;
        while (std::getline(in, line)) {
            compiler.update_log(line);
            ++count;
        }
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
    app::end_program(compiler.ui_queue(), 0);
}
