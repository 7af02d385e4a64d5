// The child lifecycle written once (child_process_impl.hpp), for a child whose id was never
// set: nothing of anyone else's is waited for or ended.

#include "platform/child_process_impl.hpp"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

using vantrel::platform::ChildProcess;

// waitpid(0) waits for any child in our process group and kill(0, SIGKILL) ends the whole
// group. In a death-test process of its own group, with a child of its own still running, the
// unset id must leave both alone: the process ends as it chooses, not killed.
TEST(ChildProcessLifecycle, AChildIdNeverSetWaitsForNoneAndEndsNone) {
    EXPECT_EXIT(
        {
            ::setpgid(0, 0);
            const pid_t sleeper = ::fork();
            if (sleeper == 0) {
                ::alarm(20); // never outlives a failed test
                ::pause();
                std::_Exit(0);
            }
            // A wait that blocks on the sleeper ends the test rather than hanging it.
            ::alarm(10);
            { ChildProcess::Impl never_started; } // its destructor kills and reaps
            bool refused = false;
            ChildProcess::Impl never_started;
            try {
                vantrel::platform::wait_for_exit(never_started.child);
            } catch (const std::system_error&) {
                refused = true;
            }
            never_started.reaped = true;
            const bool sleeper_alive = ::waitpid(sleeper, nullptr, WNOHANG) == 0;
            ::kill(sleeper, SIGKILL);
            ::waitpid(sleeper, nullptr, 0);
            std::_Exit(refused && sleeper_alive ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
