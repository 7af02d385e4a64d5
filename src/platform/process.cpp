/*
 * Keeps the system-independent part of ChildProcess, handing the actual waiting and killing to the
 * Impl and wait_for_exit.
 */
#include "platform/process.hpp"

#include "platform/child_process_impl.hpp"

namespace vantrel::platform {

ChildProcess::ChildProcess(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
ChildProcess::ChildProcess(ChildProcess&&) noexcept = default;
ChildProcess& ChildProcess::operator=(ChildProcess&&) noexcept = default;
ChildProcess::~ChildProcess() = default;

std::uint32_t ChildProcess::wait() {
    Impl& child = *impl_;
    // A child can be reaped only once on POSIX, so later calls return the stored code.
    if (!child.reaped) {
        child.exit_code = wait_for_exit(child.child);
        child.reaped = true;
    }
    return child.exit_code;
}

void ChildProcess::kill_and_reap() noexcept {
    if (impl_)
        impl_->kill_and_reap();
}

CapturedRun run_captured(const std::vector<std::string>& argv, const std::string& cwd) {
    ChildProcess child = ChildProcess::start(argv, cwd, OutputMode::separate);
    CapturedRun run;
    // Drain before waiting: a child blocked on a full pipe would never exit.
    child.read_both(run.out, run.err);
    run.exit_code = child.wait();
    return run;
}

} // namespace vantrel::platform
