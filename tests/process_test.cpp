#include "platform/process.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vantrel::platform;

namespace {

std::vector<std::string> sh(const std::string& script) {
    return {"/bin/sh", "-c", script};
}

std::string read_all(ChildProcess& child) {
    std::string output;
    char buffer[4096];
    while (std::size_t n = child.read(buffer, sizeof buffer))
        output.append(buffer, n);
    return output;
}

/// Runs `body` in a forked copy of this process and returns its exit status (or -1 when it
/// did not exit normally). For checks on the process's own children and descriptors that
/// the test runner must not disturb.
int in_child_process(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) {
        int code = 100;
        try {
            code = body();
        } catch (...) {
            code = 101;
        }
        _exit(code);
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

/// Whether this process has no child left, running or zombie.
bool no_children_left() {
    return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD;
}

} // namespace

TEST(ChildProcess, MergesBothStreamsInTheOrderTheyWereWritten) {
    ChildProcess child = ChildProcess::start(
        sh("printf 'out 1\\n'; printf 'err 2\\n' >&2; printf 'out 3\\n'; printf 'err 4' >&2"), {});
    EXPECT_EQ(read_all(child), "out 1\nerr 2\nout 3\nerr 4");
    EXPECT_EQ(child.wait(), 0u);
}

TEST(ChildProcess, DeliversALineWhileTheChildIsStillRunning) {
    const vantrel::testing::TempTree tree("process");
    const fs::path flag = tree.at("go");
    // The child waits (at most about ten seconds) for the flag we create only once its first
    // line has reached us.
    ChildProcess child =
        ChildProcess::start(sh("printf 'first\\n'; i=0; while [ ! -e '" + flag.string() +
                               "' ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done; "
                               "[ -e '" +
                               flag.string() + "' ] || printf 'gave up '; printf 'second\\n'"),
                            {});
    char buffer[64];
    std::string first;
    while (first.find('\n') == std::string::npos) {
        std::size_t n = child.read(buffer, sizeof buffer);
        ASSERT_GT(n, 0u) << "output ended before the first line";
        first.append(buffer, n);
    }
    EXPECT_EQ(first, "first\n");
    { std::ofstream(flag).put('x'); }
    EXPECT_EQ(read_all(child), "second\n");
    EXPECT_EQ(child.wait(), 0u);
}

TEST(ChildProcess, RunsInTheGivenFolder) {
    fs::path folder = fs::canonical(fs::temp_directory_path());
    ChildProcess child = ChildProcess::start({"/bin/pwd", "-P"}, folder.string());
    EXPECT_EQ(read_all(child), folder.string() + "\n");
    EXPECT_EQ(child.wait(), 0u);
}

TEST(ChildProcess, PassesArgumentsUntouchedByAnyShell) {
    std::vector<std::string> argv = {"/usr/bin/printf", "[%s]", "a b", "",
                                     "$HOME",           "*",    "\"'", "caf\xc3\xa9"};
    ChildProcess child = ChildProcess::start(argv, {});
    EXPECT_EQ(read_all(child), "[a b][][$HOME][*][\"'][caf\xc3\xa9]");
}

TEST(ChildProcess, ReportsExitCodesAndDeathBySignal) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"exit 0", 0},
        {"exit 1", 1},
        {"exit 42", 42},
        {"exit 255", 255},
        {"kill -TERM $$", 128 + 15},
        {"kill -KILL $$", 128 + 9},
        {"kill -SEGV $$", 128 + 11},
    };
    for (auto [script, code] : cases) {
        ChildProcess child = ChildProcess::start(sh(script), {});
        read_all(child);
        EXPECT_EQ(child.wait(), code) << script;
        EXPECT_EQ(child.wait(), code) << "a second wait gives the same code";
    }
}

TEST(ChildProcess, ResetsSignalsTheParentIgnores) {
    // A test runner (or Tk) may ignore SIGPIPE; a child must not inherit that.
    int code = in_child_process([] {
        signal(SIGPIPE, SIG_IGN);
        ChildProcess child = ChildProcess::start(sh("kill -PIPE $$"), {});
        read_all(child);
        return static_cast<int>(child.wait() - 128);
    });
    EXPECT_EQ(code, SIGPIPE);
}

TEST(ChildProcess, ThrowsTheSystemsReasonWhenAChildCannotStartAndLeavesNoZombie) {
    const vantrel::testing::TempTree tree("process");
    const std::string not_executable =
        tree.file("not-executable", "#!/bin/sh\n", fs::perms::owner_read | fs::perms::owner_write);
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string cwd;
        int error;
    };
    const Case cases[] = {
        {"missing program", {"/nonexistent/python3", "-V"}, {}, ENOENT},
        {"not executable", {not_executable}, {}, EACCES},
        // A bare name is a path in the working folder, never looked up on PATH.
        {"bare name of a program on PATH", {"sh", "-c", "exit 0"}, {}, ENOENT},
        {"missing folder", {"/bin/true"}, "/nonexistent/folder", ENOENT},
    };
    for (const Case& c : cases) {
        // 0 = threw the right error and left no child; 1 = started; 2 = wrong error;
        // 3 = a zombie remained.
        int result = in_child_process([&] {
            try {
                ChildProcess::start(c.argv, c.cwd);
                return 1;
            } catch (const std::system_error& e) {
                if (e.code() != std::error_code(c.error, std::generic_category()) ||
                    std::string(e.what()).find(std::strerror(c.error)) == std::string::npos)
                    return 2;
            }
            return no_children_left() ? 0 : 3;
        });
        EXPECT_EQ(result, 0) << c.name;
    }
}

TEST(ChildProcess, StopsAndReapsAChildStillRunningWhenDestroyed) {
    int result = in_child_process([] {
        { ChildProcess child = ChildProcess::start({"/bin/sleep", "600"}, {}); }
        return no_children_left() ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

TEST(ChildProcess, LeavesNoDescriptorOfOursOpenInTheChild) {
    // A descriptor opened without CLOEXEC, as a library might: closefrom must still catch it.
    int leaky = open("/dev/null", O_RDONLY);
    ASSERT_GE(leaky, 3);
    int pipe_fds[2];
    ASSERT_EQ(pipe(pipe_fds), 0);

    ChildProcess child = ChildProcess::start({"/bin/ls", "-l", "/proc/self/fd/"}, {});
    std::istringstream listing(read_all(child));
    child.wait();
    close(leaky);
    close(pipe_fds[0]);
    close(pipe_fds[1]);

    std::vector<std::string> extra;
    for (std::string line; std::getline(listing, line);) {
        std::size_t arrow = line.find(" -> ");
        if (arrow == std::string::npos)
            continue;
        std::string before = line.substr(0, arrow);
        std::string fd = before.substr(before.rfind(' ') + 1);
        // ls's own descriptor on the listed folder is the only one allowed past 2.
        if (fd != "0" && fd != "1" && fd != "2" && line.find("/proc/") == std::string::npos)
            extra.push_back(line);
    }
    EXPECT_EQ(extra, std::vector<std::string>{});
}

TEST(ChildProcess, GivesAChildAnEmptyInputWhenWeHaveNone) {
    int result = in_child_process([] {
        int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        close(null_fd);
        ChildProcess child = ChildProcess::start(sh("wc -c"), {});
        std::string counted = read_all(child);
        return child.wait() == 0 && counted.find_first_not_of(" ") == counted.find('0') ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

TEST(ChildProcess, OpensTheNullDeviceOnClosedStandardDescriptorsAtStartUp) {
    int result = in_child_process([] {
        close(0);
        close(2);
        ensure_standard_fds();
        if (fcntl(0, F_GETFD) == -1 || fcntl(2, F_GETFD) == -1)
            return 1;
        ChildProcess child = ChildProcess::start(sh("wc -c; echo to-stderr >&2"), {});
        std::string output = read_all(child);
        return child.wait() == 0 && output.find("0\nto-stderr\n") != std::string::npos ? 0 : 2;
    });
    EXPECT_EQ(result, 0);
}

TEST(RunCaptured, KeepsStreamsApartThroughAMegabyteOnStderrFirst) {
    // With one pipe read at a time, the child would block on a full stderr pipe while we
    // waited for its stdout.
    CapturedRun run = run_captured(
        sh("head -c 1048576 /dev/zero | tr '\\0' e >&2; printf 'out'; printf 'tail' >&2; exit 3"));
    EXPECT_EQ(run.exit_code, 3u);
    EXPECT_EQ(run.out, "out");
    ASSERT_EQ(run.err.size(), 1048576u + 4);
    EXPECT_EQ(run.err.find_first_not_of('e'), 1048576u);
    EXPECT_EQ(run.err.substr(1048576), "tail");
}

TEST(RunCaptured, RunsInTheGivenFolder) {
    fs::path folder = fs::canonical(fs::temp_directory_path());
    CapturedRun run = run_captured({"/bin/pwd", "-P"}, folder.string());
    EXPECT_EQ(run.out, folder.string() + "\n");
    EXPECT_EQ(run.err, "");
}
