#pragma once
// post_to_ui: how a worker thread hands work to the UI thread.

#include <tcl.h>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::app {

/// A locked queue of tasks drained in posting order by the UI thread's event loop. At most one
/// wake-up event is in flight; a drain runs tasks for at most a time slice and then yields to
/// the event loop through an idle callback, so timers and redraws keep up with a flood of log
/// lines. Create and close on the UI thread; post from any thread.
class UiQueue : public std::enable_shared_from_this<UiQueue> {
  public:
    using Task = std::function<void()>;

    /// Must be called on the thread that runs the Tcl event loop.
    static std::shared_ptr<UiQueue> create();

    /// Queues `task`; dropped when the queue is closed. Thread-safe.
    void post(Task task);
    /// After this, posted and queued tasks are dropped (the loop has returned or the owner of
    /// the tasks' targets is gone). Thread-safe, idempotent.
    void close();

    /// Runs queued tasks now, on the UI thread (used by the event handler; tests may call it).
    void drain();

    static constexpr std::chrono::milliseconds time_slice{15};

  private:
    UiQueue() = default;
    void wake_locked();

    mutable std::mutex mutex_;
    std::deque<Task> tasks_;
    bool wake_pending_ = false;
    bool closed_ = false;
    bool draining_ = false; // UI thread only
    Tcl_ThreadId owner_ = nullptr;
};

} // namespace vantrel::app
