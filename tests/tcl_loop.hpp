#pragma once
// Tests of code that runs under Tcl's event loop without a display: the loop of the test's
// thread, run until a condition holds.

#include <gtest/gtest.h>
#include <tcl.h>

#include <functional>

namespace vantrel::testing {

class TclLoopTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { Tcl_FindExecutable(nullptr); }

    void TearDown() override {
        // Nothing of this test may be left for the next one's loop.
        run_ready_events();
    }

    /// Runs the event loop, waiting for events as the program does, until `done` holds; a
    /// watchdog timer wakes the loop so a lost wake-up fails the test instead of hanging it.
    bool run_loop_until(const std::function<bool()>& done, int watchdog_ms = 20000) {
        bool expired = false;
        Tcl_TimerToken watchdog = Tcl_CreateTimerHandler(
            watchdog_ms, [](ClientData flag) { *static_cast<bool*>(flag) = true; }, &expired);
        while (!done() && !expired)
            Tcl_DoOneEvent(TCL_ALL_EVENTS);
        Tcl_DeleteTimerHandler(watchdog);
        return done();
    }
    /// Runs whatever the loop has ready now, without waiting.
    void run_ready_events() {
        while (Tcl_DoOneEvent(TCL_ALL_EVENTS | TCL_DONT_WAIT)) {
        }
    }
};

} // namespace vantrel::testing
