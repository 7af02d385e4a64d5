// One worker of a kind at a time: the build and the signing run each start theirs here.

#include "app/compiler_app.hpp"
#include "platform/run_failure.hpp"

#include <exception>

namespace vantrel::app {

void CompilerApp::start_exclusive_worker(bool& running, const std::string& refusal,
                                         void (CompilerApp::*log)(const std::string&),
                                         std::function<void()> work) {
    if (running) {
        (this->*log)(refusal);
        return;
    }
    running = true;
    ++*workers_;
    try {
        start_worker([this, &running, work = std::move(work), workers = workers_] {
            work();
            // Cleared on the UI thread, after every line the run posted.
            post_to_ui([&running] { running = false; });
            --*workers;
        });
    } catch (...) {
        // No worker runs to clear the flag: without this every later press would be refused.
        running = false;
        --*workers_;
        (this->*log)(platform::run_failure_line(std::current_exception()));
    }
}

} // namespace vantrel::app
