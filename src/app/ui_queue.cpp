#include "app/ui_queue.hpp"

#include <cstdio>
#include <exception>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vantrel::app {
namespace {

struct WakeEvent {
    Tcl_Event header; // must come first: Tcl frees the block through it
    std::weak_ptr<UiQueue>* queue;
};

void drain_weak(std::weak_ptr<UiQueue>* weak) {
    std::unique_ptr<std::weak_ptr<UiQueue>> owned(weak);
    if (auto queue = owned->lock())
        queue->drain();
}

int on_wake_event(Tcl_Event* event, int /*flags*/) {
    drain_weak(reinterpret_cast<WakeEvent*>(event)->queue);
    return 1; // Tcl frees the event
}

void on_idle(ClientData data) {
    drain_weak(static_cast<std::weak_ptr<UiQueue>*>(data));
}

// Tasks report their own failures in the window; one that throws is a fault of ours. Nothing may
// unwind into the event loop, so it is told on stderr and the next task runs.
void report_escaped_failure(const char* what) {
    std::fprintf(stderr, "vantrel: a task on the UI thread failed: %s\n", what);
}

} // namespace

struct UiQueue::LineBatch {
    std::string pane;
    std::string lines;
};

std::shared_ptr<UiQueue> UiQueue::create() {
    std::shared_ptr<UiQueue> queue(new UiQueue());
    queue->owner_ = Tcl_GetCurrentThread();
    return queue;
}

void UiQueue::post(Task task) {
    std::lock_guard lock(mutex_);
    if (closed_)
        return;
    push_locked(std::move(task));
}

void UiQueue::push_locked(Task task) {
    open_batch_.reset(); // a later line must not be shown before this task
    tasks_.push_back(std::move(task));
    if (!wake_pending_)
        wake_locked();
}

void UiQueue::post_line(std::string_view pane, std::string_view line, const ShowLines& show) {
    std::unique_lock lock(mutex_);
    if (Tcl_GetCurrentThread() != owner_)
        drained_.wait(lock, [&] { return closed_ || pending_line_bytes_ < max_pending_bytes; });
    if (closed_)
        return;
    if (!open_batch_ || open_batch_->pane != pane ||
        open_batch_->lines.size() + line.size() >= max_batch_bytes) {
        auto batch = std::make_shared<LineBatch>();
        batch->pane = pane;
        push_locked([this, batch, show] {
            {
                std::lock_guard inner(mutex_);
                if (open_batch_ == batch)
                    open_batch_.reset();
                pending_line_bytes_ -= batch->lines.size();
                shown_line_bytes_ += batch->lines.size();
            }
            drained_.notify_all();
            show(batch->pane, batch->lines);
        });
        open_batch_ = std::move(batch);
    }
    open_batch_->lines.append(line);
    open_batch_->lines.push_back('\n');
    pending_line_bytes_ += line.size() + 1;
}

void UiQueue::wake_locked() {
    wake_pending_ = true;
    auto* event = reinterpret_cast<WakeEvent*>(Tcl_Alloc(sizeof(WakeEvent)));
    event->header.proc = on_wake_event;
    event->header.nextPtr = nullptr;
    event->queue = new std::weak_ptr<UiQueue>(weak_from_this());
    Tcl_ThreadQueueEvent(owner_, &event->header, TCL_QUEUE_TAIL);
    Tcl_ThreadAlert(owner_);
}

void UiQueue::close() {
    std::deque<Task> dropped;
    {
        std::lock_guard lock(mutex_);
        closed_ = true;
        dropped.swap(tasks_);
        open_batch_.reset();
        pending_line_bytes_ = 0;
    }
    drained_.notify_all();
    // Tasks are destroyed outside the lock: their captures may post again.
}

void UiQueue::drain() {
    // A task that pumps events (update idletasks, a dialog) must not run the next task inside
    // itself: the outer drain carries on once it returns.
    if (draining_)
        return;
    draining_ = true;
    const auto deadline = std::chrono::steady_clock::now() + time_slice;
    bool trim = false;
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            // close() empties the queue and post() adds nothing after it: a closed queue is
            // an empty one.
            if (tasks_.empty()) {
                wake_pending_ = false;
                trim = shown_line_bytes_ >= max_pending_bytes;
                if (trim)
                    shown_line_bytes_ = 0;
                break;
            }
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        try {
            task();
        } catch (const std::exception& e) {
            report_escaped_failure(e.what());
        } catch (...) {
            report_escaped_failure("unknown error");
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            // Let timers and redraws run; wake_pending_ stays set, so posts add no events.
            Tcl_DoWhenIdle(on_idle, new std::weak_ptr<UiQueue>(weak_from_this()));
            break;
        }
    }
    draining_ = false;
#ifdef __GLIBC__
    // glibc keeps a worker's arena at its high-water mark (about 1.3 MB after 100k lines).
    if (trim)
        malloc_trim(0);
#endif
}

} // namespace vantrel::app
