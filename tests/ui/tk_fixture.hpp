#pragma once
// A fresh Tk interpreter per test, the real CompilerApp built on it, and helpers to pump events
// and read widgets.

#include "app/compiler_app.hpp"
#include "app/startup.hpp"
#include "tk/interp.hpp"

#include <gtest/gtest.h>
#include <tcl.h>
#include <tk.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace vantrel::testing {

/// The folder of the running test binary, where the build copies the program's resources.
inline std::string test_binary_folder() {
    std::error_code ec;
    return std::filesystem::read_symlink("/proc/self/exe", ec).parent_path().string();
}

class TkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The program's own start-up, so that a change there reaches these tests.
        std::string error;
        interp = app::create_window_interp(nullptr, error);
        ASSERT_NE(interp, nullptr) << error;
        tk = std::make_unique<tk::Interp>(interp);
    }

    void TearDown() override {
        // Widgets go first: events their destruction fires may still reach the app.
        if (interp)
            Tcl_EvalEx(interp, "destroy .", -1, TCL_EVAL_GLOBAL);
        compiler.reset();
        if (interp)
            Tcl_DeleteInterp(interp);
    }

    static app::HostConfig host_config(const std::string& system) {
        app::HostConfig host;
        host.system = system;
        host.is_64bit = true;
        host.resource_dir = test_binary_folder();
        host.image_support = true;
        host.text_encoding = "UTF-8";
        return host;
    }

    app::CompilerApp& make_app(const std::string& system = "Linux") {
        return make_app(host_config(system));
    }
    /// Builds the app; a second call replaces the first app and its widgets.
    app::CompilerApp& make_app(const app::HostConfig& host) {
        if (compiler) {
            (*tk)("eval", "foreach w [winfo children .] {destroy $w}");
            compiler.reset();
        }
        compiler = std::make_unique<app::CompilerApp>(interp, host);
        (*tk)("update");
        return *compiler;
    }

    /// Runs the event loop until `done` holds or `limit` passes; returns whether it holds.
    bool pump_until(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            if (!Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT))
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    /// Processes everything pending for a short while.
    void pump(std::chrono::milliseconds span = std::chrono::milliseconds(50)) {
        const auto until = std::chrono::steady_clock::now() + span;
        pump_until([&] { return std::chrono::steady_clock::now() > until; }, span * 2);
    }

    /// Runs `widget`'s <<Drop>> binding as tkdnd does on a drop: %D replaced by the file list
    /// as one list element, the script run at global level.
    std::string drop(const std::string& widget, const std::vector<std::string>& files) {
        const std::string script = (*tk)("bind", widget, "<<Drop>>").str();
        const tk::Obj data = tk::Obj::list(files);
        const tk::Obj map =
            tk::Obj::list(std::vector<tk::Obj>{"%D", tk::Obj::list(std::vector<tk::Obj>{data})});
        const std::string command = (*tk)("string", "map", map, script).str();
        return (*tk)("uplevel", "#0", command).str();
    }

    /// The pane's lines joined by newlines (each appended line ends with one; that last one is
    /// left out).
    std::string log_text(const std::string& pane) {
        std::string text = (*tk)(pane, "get", "1.0", "end-1c").str();
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
    std::string cget(const std::string& widget, const std::string& option) {
        return (*tk)(widget, "cget", option).str();
    }

    /// The build has ended: the Compile button may be pressed again.
    bool wait_for_build() {
        return pump_until([&] { return !compiler->build_running(); });
    }

    Tcl_Interp* interp = nullptr;
    std::unique_ptr<tk::Interp> tk;
    std::unique_ptr<app::CompilerApp> compiler;
};

} // namespace vantrel::testing
