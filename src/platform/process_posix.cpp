#include "platform/process.hpp"

#include "platform/child_process_impl.hpp"
#include "platform/errno_error.hpp"
#include "platform/unique_fd.hpp"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace vantrel::platform {
namespace {

struct Pipe {
    UniqueFd read_end;
    UniqueFd write_end;
};

Pipe make_pipe() {
    int fds[2];
    // CLOEXEC from the start: another thread may spawn between pipe2 and posix_spawn.
    if (pipe2(fds, O_CLOEXEC) != 0)
        throw_errno(errno, "pipe");
    return {UniqueFd(fds[0]), UniqueFd(fds[1])};
}

/// A posix_spawn object (file actions or attributes), made and destroyed by its pair of calls.
template <typename T, int (*Init)(T*), int (*Destroy)(T*)> class SpawnObject {
  public:
    explicit SpawnObject(const char* init_name) {
        if (int error = Init(&value_))
            throw_errno(error, init_name);
    }
    ~SpawnObject() { Destroy(&value_); }
    SpawnObject(const SpawnObject&) = delete;
    SpawnObject& operator=(const SpawnObject&) = delete;
    T* get() { return &value_; }

  private:
    T value_;
};

using SpawnActions = SpawnObject<posix_spawn_file_actions_t, posix_spawn_file_actions_init,
                                 posix_spawn_file_actions_destroy>;
using SpawnAttributes =
    SpawnObject<posix_spawnattr_t, posix_spawnattr_init, posix_spawnattr_destroy>;

void check(int error, const char* what) {
    if (error != 0)
        throw_errno(error, what);
}

/// read() that retries when a signal interrupts it.
std::size_t read_retrying(int fd, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, buffer, size);
        if (n >= 0)
            return static_cast<std::size_t>(n);
        if (errno != EINTR)
            throw_errno(errno, "reading a child's output");
    }
}

} // namespace

std::uint32_t wait_for_exit(NativeChild& pid) {
    // waitpid(0) or a negative pid would wait for any child of a process group: none of ours.
    if (pid <= 0)
        throw_errno(ECHILD, "waiting for a child process that was never started");
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR)
            throw_errno(errno, "waiting for a child process");
    }
    if (WIFSIGNALED(status))
        return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
    return static_cast<std::uint32_t>(WEXITSTATUS(status));
}

void end_and_wait(NativeChild& pid) noexcept {
    // An id never set: kill(0, SIGKILL) would end our whole process group, us included.
    if (pid <= 0)
        return;
    int status = 0;
    pid_t done;
    while ((done = waitpid(pid, &status, WNOHANG)) < 0 && errno == EINTR) {
    }
    if (done == 0) {
        ::kill(pid, SIGKILL);
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

ChildProcess ChildProcess::start(const std::vector<std::string>& argv, const std::string& cwd,
                                 OutputMode mode) {
    if (argv.empty())
        throw_errno(EINVAL, "starting a process with no program");

    Pipe out = make_pipe();
    Pipe err;
    if (mode == OutputMode::separate)
        err = make_pipe();

    SpawnActions actions("posix_spawn_file_actions_init");
    // dup2 clears CLOEXEC on the copies; the child's 0 stays ours (always open, see
    // ensure_standard_fds), everything from 3 up is closed.
    check(posix_spawn_file_actions_adddup2(actions.get(), out.write_end.get(), STDOUT_FILENO),
          "posix_spawn_file_actions_adddup2");
    int err_fd = mode == OutputMode::separate ? err.write_end.get() : out.write_end.get();
    check(posix_spawn_file_actions_adddup2(actions.get(), err_fd, STDERR_FILENO),
          "posix_spawn_file_actions_adddup2");
    if (!cwd.empty())
        check(posix_spawn_file_actions_addchdir_np(actions.get(), cwd.c_str()),
              "posix_spawn_file_actions_addchdir_np");
    check(posix_spawn_file_actions_addclosefrom_np(actions.get(), 3),
          "posix_spawn_file_actions_addclosefrom_np");

    // A child starts with no blocked signals and default handlers, whatever Tcl or a test
    // runner did to ours (an ignored SIGPIPE would otherwise be inherited).
    SpawnAttributes attributes("posix_spawnattr_init");
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    check(posix_spawnattr_setsigmask(attributes.get(), &none), "posix_spawnattr_setsigmask");
    check(posix_spawnattr_setsigdefault(attributes.get(), &all), "posix_spawnattr_setsigdefault");
    check(
        posix_spawnattr_setflags(attributes.get(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF),
        "posix_spawnattr_setflags");

    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str())); // posix_spawn's prototype; not written
    args.push_back(nullptr);

    // glibc's posix_spawn reports a failed exec (or chdir) as its result and has already
    // reaped that child by then: nothing is left to wait for.
    pid_t pid = -1;
    if (int error =
            posix_spawn(&pid, args[0], actions.get(), attributes.get(), args.data(), environ))
        throw_errno(error, argv[0]);

    auto impl = std::make_unique<Impl>();
    impl->child = pid;
    impl->out = std::move(out.read_end);
    impl->err = std::move(err.read_end);
    // The write ends close here, when `out` and `err` go: the child holds the only copies, so
    // its end of output is our end of file.
    return ChildProcess(std::move(impl));
}

std::size_t ChildProcess::read(char* buffer, std::size_t size) {
    if (!impl_->out)
        return 0;
    return read_retrying(impl_->out.get(), buffer, size);
}

void ChildProcess::read_both(std::string& out, std::string& err) {
    UniqueFd* sources[2] = {&impl_->out, &impl_->err};
    std::string* sinks[2] = {&out, &err};
    char buffer[65536];
    for (;;) {
        pollfd fds[2];
        int count = 0;
        int which[2];
        for (int i = 0; i < 2; ++i) {
            if (*sources[i]) {
                fds[count] = {sources[i]->get(), POLLIN, 0};
                which[count++] = i;
            }
        }
        if (count == 0)
            return;
        if (poll(fds, static_cast<nfds_t>(count), -1) < 0) {
            if (errno == EINTR)
                continue;
            throw_errno(errno, "waiting for a child's output");
        }
        for (int k = 0; k < count; ++k) {
            if (fds[k].revents == 0)
                continue;
            int i = which[k];
            // POLLHUP with data still buffered: read until read() says end of file.
            std::size_t n = read_retrying(sources[i]->get(), buffer, sizeof buffer);
            if (n == 0)
                sources[i]->reset();
            else
                sinks[i]->append(buffer, n);
        }
    }
}

void ensure_standard_fds() noexcept {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        // open() returns the lowest free descriptor, which is `fd` itself.
        int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd)
            close(opened);
    }
}

} // namespace vantrel::platform
