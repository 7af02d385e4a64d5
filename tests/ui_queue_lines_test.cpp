// Log lines through the UI queue: batched per pane, in posting order with every other task, and
// a worker that outruns the UI waits instead of filling memory. No display: the queue needs only
// the notifier of the thread that creates it.

#include "app/ui_queue.hpp"
#include "tcl_loop.hpp"

#include <gtest/gtest.h>
#include <tcl.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using vantrel::app::UiQueue;

namespace {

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
