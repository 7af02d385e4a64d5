// Log lines through the UI queue: batched per pane, in posting order with every other task, and
// a worker that outruns the UI waits instead of filling memory. No display: the queue needs only
// the notifier of the thread that creates it.

#include "app/ui_queue.hpp"
#include "tcl_loop.hpp"

#include <gtest/gtest.h>
#include <tcl.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

using vantrel::app::UiQueue;

namespace {

/// Whether the thread `tid` of this process is asleep (state S in /proc: waiting on something).
bool thread_sleeping(pid_t tid) {
    std::ifstream stat("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The state follows the command name, which is in parentheses and may hold blanks.
    const std::size_t end = line.rfind(')');
    return end != std::string::npos && end + 2 < line.size() && line[end + 2] == 'S';
}

class UiQueueLines : public vantrel::testing::TclLoopTest {
  protected:
    /// Each show call as "pane:lines".
    std::vector<std::string> shown;
    UiQueue::ShowLines show = [this](const std::string& pane, const std::string& lines) {
        shown.push_back(pane + ":" + lines);
    };
};

} // namespace

TEST_F(UiQueueLines, LinesJoinIntoOneShowPerPaneWithoutPassingOtherTasks) {
    auto queue = UiQueue::create();
    queue->post_line(".log", "one", show);
    queue->post_line(".log", "two", show);
    queue->post([&] { shown.push_back("task"); });
    queue->post_line(".log", "three", show);
    queue->post_line(".seal_log", "four", show);
    queue->post_line(".log", "", show);
    queue->post_line(".log", "five\nsix", show);
    ASSERT_TRUE(run_loop_until([&] { return shown.size() == 5; }));
    EXPECT_EQ(shown, (std::vector<std::string>{".log:one\ntwo\n", "task", ".log:three\n",
                                               ".seal_log:four\n", ".log:\nfive\nsix\n"}));
}

TEST_F(UiQueueLines, ALinePostedWhileItsBatchIsShownComesInTheNextOne) {
    auto queue = UiQueue::create();
    UiQueue::ShowLines reposting = [&](const std::string& pane, const std::string& lines) {
        shown.push_back(pane + ":" + lines);
        if (shown.size() == 1)
            queue->post_line(pane, "later", reposting);
    };
    queue->post_line(".log", "first", reposting);
    ASSERT_TRUE(run_loop_until([&] { return shown.size() == 2; }));
    EXPECT_EQ(shown, (std::vector<std::string>{".log:first\n", ".log:later\n"}));
}

TEST_F(UiQueueLines, AFloodArrivesWholeInBoundedBatches) {
    auto queue = UiQueue::create();
    const int count = 60000; // about 3 MB: more than may wait at once
    const std::string tail(40, 'x');
    std::atomic<bool> posted{false};
    std::thread worker([&] {
        for (int i = 0; i < count; ++i)
            queue->post_line(".log", std::to_string(i) + tail, show);
        queue->post([&] { posted = true; });
    });
    ASSERT_TRUE(run_loop_until([&] { return posted.load(); }));
    worker.join();

    std::string expected;
    for (int i = 0; i < count; ++i)
        expected += std::to_string(i) + tail + "\n";
    std::string all;
    for (const std::string& batch : shown) {
        ASSERT_EQ(batch.rfind(".log:", 0), 0u);
        EXPECT_LE(batch.size() - 5, UiQueue::max_batch_bytes);
        all += batch.substr(5);
    }
    EXPECT_EQ(all, expected);
    EXPECT_GT(shown.size(), 1u);
}

TEST_F(UiQueueLines, AWorkerWaitingForTheUiIsWokenWhenItsLinesAreShown) {
    auto queue = UiQueue::create();
    const std::string line(1000, 'x');
    // The worker waits once this many lines (with their newlines) are pending.
    const int fits =
        static_cast<int>((UiQueue::max_pending_bytes + line.size()) / (line.size() + 1));
    const int count = 3 * fits;
    std::atomic<int> posted{0};
    std::atomic<pid_t> worker_tid{0};
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        worker_tid = ::gettid();
        for (int i = 0; i < count; ++i, ++posted)
            queue->post_line(".log", line, show);
        finished = true;
    });
    // No loop runs yet: the worker fills the queue and then waits, asleep, for the UI.
    while (posted < fits || !thread_sleeping(worker_tid))
        std::this_thread::yield();
    EXPECT_EQ(posted, fits);

    const std::size_t expected = static_cast<std::size_t>(count) * (line.size() + 1);
    const auto shown_bytes = [&] {
        std::size_t bytes = 0;
        for (const std::string& batch : shown)
            bytes += batch.size() - 5; // ".log:"
        return bytes;
    };
    const bool done = run_loop_until([&] { return finished && shown_bytes() == expected; });
    queue->close(); // a worker never woken must not hang the test past its failure
    worker.join();
    EXPECT_TRUE(done) << "the worker was not woken when its lines were shown";
    EXPECT_TRUE(finished);
    EXPECT_EQ(shown_bytes(), expected);
}

TEST_F(UiQueueLines, ClosingReleasesAWorkerWaitingForTheUi) {
    auto queue = UiQueue::create();
    std::atomic<int> posted{0};
    std::thread worker([&] {
        // Nobody drains: once enough waits, the worker blocks until the queue closes.
        const std::string line(1000, 'x');
        for (int i = 0; i < 4000; ++i, ++posted)
            queue->post_line(".log", line, show);
    });
    while (posted < 500)
        std::this_thread::yield();
    queue->close();
    worker.join(); // hangs (and the test times out) if close left it waiting
    EXPECT_EQ(posted, 4000);
    EXPECT_TRUE(shown.empty());
}
