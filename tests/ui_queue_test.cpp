// The UI queue driven by Tcl's own event loop, without a display: the queue needs only the
// notifier of the thread that creates it.

#include "app/ui_queue.hpp"
#include "tcl_loop.hpp"

#include <gtest/gtest.h>
#include <tcl.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using vantrel::app::UiQueue;

namespace {

class UiQueueTest : public vantrel::testing::TclLoopTest {};

} // namespace

TEST_F(UiQueueTest, RunsTasksInPostingOrderFromTheEventLoop) {
    auto queue = UiQueue::create();
    std::vector<int> ran;
    for (int i = 0; i < 5; ++i)
        queue->post([&ran, i] { ran.push_back(i); });
    EXPECT_TRUE(ran.empty()) << "a post runs nothing by itself";
    ASSERT_TRUE(run_loop_until([&] { return ran.size() == 5; }));
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4}));

    // The queue wakes the loop again for posts after it has drained.
    queue->post([&ran] { ran.push_back(5); });
    ASSERT_TRUE(run_loop_until([&] { return ran.size() == 6; }));
    EXPECT_EQ(ran.back(), 5);
}

TEST_F(UiQueueTest, PostsFromOtherThreadsWakeTheLoopAndRunOnItsThreadInOrder) {
    auto queue = UiQueue::create();
    const std::thread::id ui_thread = std::this_thread::get_id();
    constexpr int per_worker = 2000;
    std::vector<int> from_a, from_b;
    int on_other_threads = 0;

    auto worker = [&](std::vector<int>* into) {
        return std::thread([queue, into, ui_thread, &on_other_threads] {
            for (int i = 0; i < per_worker; ++i)
                queue->post([into, i, ui_thread, &on_other_threads] {
                    into->push_back(i);
                    if (std::this_thread::get_id() != ui_thread)
                        ++on_other_threads;
                });
        });
    };
    std::thread a = worker(&from_a), b = worker(&from_b);
    const bool all_ran = run_loop_until(
        [&] { return from_a.size() + from_b.size() == 2 * std::size_t{per_worker}; });
    a.join();
    b.join();
    ASSERT_TRUE(all_ran);

    std::vector<int> expected(per_worker);
    for (int i = 0; i < per_worker; ++i)
        expected[static_cast<std::size_t>(i)] = i;
    EXPECT_EQ(from_a, expected);
    EXPECT_EQ(from_b, expected);
    EXPECT_EQ(on_other_threads, 0);
}

TEST_F(UiQueueTest, ATaskThatDrainsOrPumpsEventsDoesNotRunTheNextTaskInsideItself) {
    auto queue = UiQueue::create();
    int depth = 0;
    std::vector<std::pair<std::string, int>> ran; // task name, nesting depth when it started
    auto task = [&](std::string name, std::function<void()> body = {}) {
        return [&, name, body] {
            ran.emplace_back(name, depth);
            ++depth;
            if (body)
                body();
            --depth;
        };
    };
    // As a task that shows a dialog or runs `update` does: the loop, and the queue, re-entered.
    queue->post(task("drains", [&] {
        queue->post(task("posted while draining"));
        queue->drain();
        run_ready_events();
    }));
    queue->post(task("next"));
    ASSERT_TRUE(run_loop_until([&] { return ran.size() == 3; }));
    run_ready_events();

    const std::vector<std::pair<std::string, int>> expected = {
        {"drains", 0}, {"next", 0}, {"posted while draining", 0}};
    EXPECT_EQ(ran, expected);
}

TEST_F(UiQueueTest, AFloodYieldsToTimersBetweenTasks) {
    auto queue = UiQueue::create();
    std::vector<std::string> ran;
    // Each task outlasts the time slice, so the drain must hand the loop back after each.
    for (int i = 0; i < 3; ++i)
        queue->post([&ran, i] {
            ran.push_back("task " + std::to_string(i));
            std::this_thread::sleep_for(UiQueue::time_slice + std::chrono::milliseconds(5));
        });
    Tcl_CreateTimerHandler(
        0, [](ClientData into) { static_cast<decltype(ran)*>(into)->push_back("timer"); }, &ran);
    ASSERT_TRUE(run_loop_until([&] { return ran.size() == 4; }));
    ASSERT_EQ(ran.back(), "task 2") << "the timer waited for the whole flood";
}

TEST_F(UiQueueTest, DropsWhatIsQueuedOrPostedOnceClosed) {
    auto queue = UiQueue::create();
    int ran = 0;
    auto held = std::make_shared<int>(0);
    queue->post([&ran, held] { ++ran; });
    queue->close();
    queue->post([&ran, held] { ++ran; });
    std::thread([&] { queue->post([&ran, held] { ++ran; }); }).join();
    run_ready_events();
    queue->drain();
    EXPECT_EQ(ran, 0);
    EXPECT_EQ(held.use_count(), 1) << "a dropped task keeps its captures alive";

    queue->close(); // a second close is harmless
    queue->post([&ran] { ++ran; });
    run_ready_events();
    EXPECT_EQ(ran, 0);
}

TEST_F(UiQueueTest, AWakeUpForAQueueAlreadyGoneDoesNothing) {
    int ran = 0;
    {
        auto queue = UiQueue::create();
        queue->post([&ran] { ++ran; });
    } // the wake-up event is still queued in the loop
    run_ready_events();
    EXPECT_EQ(ran, 0);
}

// A task that throws is a fault of ours: it is told on stderr, and the tasks after it still run.
TEST_F(UiQueueTest, ATaskThatThrowsIsReportedOnStderrAndTheNextTaskRuns) {
    auto queue = UiQueue::create();
    std::vector<int> ran;
    queue->post([] { throw std::runtime_error("the log pane is gone"); });
    queue->post([] { throw 42; });
    queue->post([&ran] { ran.push_back(1); });
    ::testing::internal::CaptureStderr();
    const bool done = run_loop_until([&] { return ran.size() == 1; });
    const std::string said = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(done);
    EXPECT_EQ(said, "vantrel: a task on the UI thread failed: the log pane is gone\n"
                    "vantrel: a task on the UI thread failed: unknown error\n");
}
