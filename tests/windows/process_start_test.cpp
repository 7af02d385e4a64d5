// How a child's start and end are taken: a start that fails inside the system is tried again,
// any other failure is not; a child is waited for to its real end, whatever it did with its
// output before.

#include "support.hpp"

#include "platform/win_process_start.hpp"

#include <gtest/gtest.h>

#include <system_error>

using namespace vantrel::platform;
using vantrel::testing_windows::helper;
using vantrel::testing_windows::read_all;

namespace {

/// A start that fails `failures` times with `error` before it creates the process, counting
/// the tries. Puts CreateProcessW back when it goes.
class FailingStarts {
  public:
    FailingStarts(int failures, DWORD error) {
        failures_ = failures;
        error_ = error;
        tries_ = 0;
        create_process = fail_then_create;
    }
    ~FailingStarts() { create_process = CreateProcessW; }
    FailingStarts(const FailingStarts&) = delete;
    FailingStarts& operator=(const FailingStarts&) = delete;

    int tries() const { return tries_; }

  private:
    static BOOL WINAPI fail_then_create(LPCWSTR application, LPWSTR command_line,
                                        LPSECURITY_ATTRIBUTES process, LPSECURITY_ATTRIBUTES thread,
                                        BOOL inherit, DWORD flags, LPVOID environment,
                                        LPCWSTR folder, LPSTARTUPINFOW startup,
                                        LPPROCESS_INFORMATION info) {
        if (tries_++ < failures_) {
            SetLastError(error_);
            return FALSE;
        }
        return CreateProcessW(application, command_line, process, thread, inherit, flags,
                              environment, folder, startup, info);
    }

    static inline int failures_ = 0;
    static inline DWORD error_ = 0;
    static inline int tries_ = 0;
};

} // namespace

// wine reports a child whose Unix process died before reaching the wine server as
// ERROR_INTERNAL_ERROR: nothing of the program ran, so the start is tried again, three times in
// all. Any other failure says something about the program or the folder and is reported at once.
TEST(ChildProcessStart, AnInternalErrorIsTriedThreeTimesAndNoOtherFailureIsTriedAgain) {
    struct Case {
        const char* name;
        int failures;
        DWORD error;
        int tries;    ///< the calls expected
        bool started; ///< whether the child runs in the end
    };
    for (const Case& c : {Case{"internal error once", 1, ERROR_INTERNAL_ERROR, 2, true},
                          Case{"internal error twice", 2, ERROR_INTERNAL_ERROR, 3, true},
                          Case{"internal error three times", 3, ERROR_INTERNAL_ERROR, 3, false},
                          Case{"access denied", 1, ERROR_ACCESS_DENIED, 1, false},
                          Case{"not enough memory", 1, ERROR_NOT_ENOUGH_MEMORY, 1, false}}) {
        SCOPED_TRACE(c.name);
        FailingStarts starts(c.failures, c.error);
        try {
            ChildProcess child = ChildProcess::start({helper("writer"), "out=ran"}, {});
            EXPECT_TRUE(c.started) << "started after the failure";
            EXPECT_EQ(read_all(child), "ran");
            EXPECT_EQ(child.wait(), 0u);
        } catch (const std::system_error& e) {
            EXPECT_FALSE(c.started) << e.what();
            EXPECT_EQ(e.code(), std::error_code(static_cast<int>(c.error), std::system_category()));
        }
        EXPECT_EQ(starts.tries(), c.tries);
    }
}

// The end of a child's output is not its end: a child may close its output and run on (on
// Windows the output's end can come first; wine's console host keeps a copy of a console
// child's standard handles, so here it cannot). So the end is waited for on its own, and the
// child's own exit code comes back, not STILL_ACTIVE (259) read while it still ran: asked
// before any of its output is read, while it still runs.
TEST(ChildProcessStart, AChildIsWaitedForToItsEndWhateverItsOutputDid) {
    for (OutputMode mode : {OutputMode::merged, OutputMode::separate}) {
        ChildProcess child =
            ChildProcess::start({helper("writer"), "out=before", "sleep=300", "exit=7"}, {}, mode);
        EXPECT_EQ(child.wait(), 7u);
        std::string out, err;
        if (mode == OutputMode::merged)
            out = read_all(child);
        else
            child.read_both(out, err);
        EXPECT_EQ(out, "before");
    }
}
