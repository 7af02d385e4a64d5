#pragma once
// The UI queue behind post_to_ui: tasks and log lines that worker threads hand to the UI thread.

#include <tcl.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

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

    /// Shows `lines` (each ending in a newline) in the log pane `pane`. UI thread.
    using ShowLines = std::function<void(const std::string& pane, const std::string& lines)>;

    /// Queues one log line for `pane`, to be shown by `show` in posting order with every other
    /// task. Lines that follow each other for the same pane travel as one task (one `show` call
    /// for up to max_batch_bytes), so a flood costs one redraw per batch rather than per line.
    /// While more than max_pending_bytes of lines wait, the posting thread waits for the UI as
    /// it would on a full pipe (never the UI thread, never after close). Once the queue runs dry
    /// after max_pending_bytes or more of lines, free heap memory goes back to the system: the
    /// lines were allocated by the worker, whose heap would otherwise stay as large as the
    /// flood made it. Thread-safe.
    void post_line(std::string_view pane, std::string_view line, const ShowLines& show);

    static constexpr std::size_t max_batch_bytes = std::size_t{256} * 1024;
    static constexpr std::size_t max_pending_bytes = std::size_t{1024} * 1024;
    /// After this, posted and queued tasks are dropped (the loop has returned or the owner of
    /// the tasks' targets is gone). Thread-safe, idempotent.
    void close();

    /// Runs queued tasks now, on the UI thread (used by the event handler; tests may call it).
    void drain();

    static constexpr std::chrono::milliseconds time_slice{15};

  private:
    UiQueue() = default;
    struct LineBatch;
    void push_locked(Task task);
    void wake_locked();

    mutable std::mutex mutex_;
    std::condition_variable drained_;
    std::deque<Task> tasks_;
    // The batch of the last queued task while lines may still join it (it is tasks_.back()).
    std::shared_ptr<LineBatch> open_batch_;
    std::size_t pending_line_bytes_ = 0;
    std::size_t shown_line_bytes_ = 0; // since free heap memory was last given back
    bool wake_pending_ = false;
    bool closed_ = false;
    bool draining_ = false; // UI thread only
    Tcl_ThreadId owner_ = nullptr;
};

} // namespace vantrel::app
