// Child processes through CreateProcessW: live merged output, separate capture, input, exit
// codes, working folder, handle inheritance.

#include "support.hpp"

#include "platform/child_process_impl.hpp"
#include "platform/lines.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <system_error>
#include <thread>

using namespace vantrel::platform;
using vantrel::testing_windows::helper;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::read_all;
using vantrel::testing_windows::read_through;
using vantrel::testing_windows::ScratchFolder;

namespace {

/// Runs reader.exe with `input` as our standard input for the time of the start, and gives
/// its report.
std::string read_with_standard_input(HANDLE input) {
    HANDLE saved = GetStdHandle(STD_INPUT_HANDLE);
    SetStdHandle(STD_INPUT_HANDLE, input);
    std::string report;
    try {
        ChildProcess child = ChildProcess::start({helper("reader")}, {});
        SetStdHandle(STD_INPUT_HANDLE, saved);
        report = read_all(child);
        child.wait();
    } catch (...) {
        SetStdHandle(STD_INPUT_HANDLE, saved);
        throw;
    }
    return report;
}

} // namespace

TEST(ChildProcess, HandsOverMergedLinesWhileTheChildRunsInOrder) {
    ScratchFolder folder;
    std::string flag = folder.at("go");
    // The child writes its first line, then waits for a flag that we create only once that
    // line has reached us: had it been held back until the child ended, the child would wait
    // until it gives up (and say so).
    ChildProcess child =
        ChildProcess::start({helper("writer"), "out=first\r\n", "err=second on stderr\r\n",
                             "wait=" + flag, "out=third\n", "err=fourth\r", "out=fifth"},
                            {});
    LineSplitter splitter;
    std::vector<std::string> lines;
    auto sink = [&](std::string_view line) { lines.emplace_back(line); };
    char buffer[256];
    while (lines.size() < 2) {
        std::size_t n = child.read(buffer, sizeof buffer);
        ASSERT_GT(n, 0u) << "output ended early";
        splitter.feed(std::string_view(buffer, n), sink);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second on stderr"}));
    make_file(flag);

    splitter.feed(read_all(child), sink);
    splitter.finish(sink);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"first", "second on stderr", "third", "fourth", "fifth"}));
    EXPECT_EQ(child.wait(), 0u);
}

TEST(ChildProcess, KeepsStreamsApartThroughAMegabyteOnStderrFirst) {
    CapturedRun run = run_captured({helper("writer"), "err-mb", "out=out", "err=tail", "exit=3"});
    EXPECT_EQ(run.exit_code, 3u);
    EXPECT_EQ(run.out, "out");
    ASSERT_EQ(run.err.size(), (1u << 20) + 4);
    EXPECT_EQ(run.err.find_first_not_of('e'), 1u << 20);
    EXPECT_EQ(run.err.substr(1u << 20), "tail");
}

TEST(ChildProcess, GivesAChildAnEmptyInputWhenWeHaveNone) {
    // A GUI process has no standard input: either handle value may stand for that.
    EXPECT_EQ(read_with_standard_input(nullptr), "read 0 bytes, end of input\r\n");
    EXPECT_EQ(read_with_standard_input(INVALID_HANDLE_VALUE), "read 0 bytes, end of input\r\n");
}

TEST(ChildProcess, PassesOnOurStandardInputWhenWeHaveOne) {
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, nullptr, 0)); // not inheritable
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(write_end, "hello", 5, &written, nullptr));
    CloseHandle(write_end);
    std::string report = read_with_standard_input(read_end);
    CloseHandle(read_end);
    EXPECT_EQ(report, "read 5 bytes, end of input\r\n");
}

TEST(ChildProcess, GivesExitCodesBackAsUnsigned32BitValues) {
    const std::pair<const char*, std::uint32_t> cases[] = {
        {"0", 0u},
        {"1", 1u},
        {"255", 255u},
        {"256", 256u},
        {"0xC0000005", 3221225477u}, // access violation
        {"0xC000013A", 3221225786u}, // ended by Ctrl+C
        {"0xFFFFFFFF", 4294967295u},
    };
    for (auto [code, expected] : cases) {
        ChildProcess child =
            ChildProcess::start({helper("writer"), std::string("exit=") + code}, {});
        read_all(child);
        EXPECT_EQ(child.wait(), expected) << code;
        EXPECT_EQ(child.wait(), expected) << "a second wait gives the same code";
    }
}

TEST(ChildProcess, RunsInTheGivenFolderEvenWithNonAsciiLetters) {
    ScratchFolder folder("vantrel dossier \xc3\xa9t\xc3\xa9 \xe6\x97\xa5");
    ChildProcess child = ChildProcess::start({helper("writer"), "cwd"}, folder.path());
    std::string reported = read_all(child);
    EXPECT_EQ(child.wait(), 0u);
    EXPECT_TRUE(std::filesystem::equivalent(to_path(reported), to_path(folder.path()))) << reported;
}

TEST(ChildProcess, LetsTheChildInheritOnlyItsStandardHandles) {
    // An inheritable pipe of ours: the child writes through the same handle value, which
    // reaches our pipe only if the handle was inherited. (Asking the child whether the value
    // is a valid handle is not enough: it may be one of the child's own handles.)
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    ASSERT_TRUE(CreatePipe(&read_end, &write_end, &inherit, 0));
    char value[32];
    std::snprintf(value, sizeof value, "%llx",
                  static_cast<unsigned long long>(reinterpret_cast<std::uintptr_t>(write_end)));

    ChildProcess child = ChildProcess::start({helper("writer"), std::string("leak=") + value}, {});
    read_all(child);
    child.wait();
    DWORD available = 0;
    ASSERT_TRUE(PeekNamedPipe(read_end, nullptr, 0, nullptr, &available, nullptr));
    CloseHandle(read_end);
    CloseHandle(write_end);
    EXPECT_EQ(available, 0u) << "an inheritable handle of ours leaked into the child";
}

TEST(ChildProcess, ThrowsTheSystemsReasonWhenAChildCannotStart) {
    ScratchFolder folder;
    std::string missing = folder.at("missing.exe");
    try {
        ChildProcess::start({missing}, {});
        FAIL() << "started a program that does not exist";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    EXPECT_THROW(ChildProcess::start({helper("writer")}, folder.at("no such folder")),
                 std::system_error);
}

TEST(ChildProcess, EndsAChildStillRunningWhenDestroyed) {
    ScratchFolder folder;
    DWORD pid = 0;
    {
        ChildProcess child =
            ChildProcess::start({helper("writer"), "pid", "wait=" + folder.at("never")}, {});
        std::string reported;
        char buffer[64];
        while (reported.find('\n') == std::string::npos) {
            std::size_t n = child.read(buffer, sizeof buffer);
            ASSERT_GT(n, 0u);
            reported.append(buffer, n);
        }
        pid = static_cast<DWORD>(std::stoul(reported));
    }
    // Gone, or at least ended: a process object outlives its end only while handles remain.
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (process != nullptr) {
        EXPECT_EQ(WaitForSingleObject(process, 0), WAIT_OBJECT_0) << "the child still runs";
        CloseHandle(process);
    }
}

TEST(ChildProcess, KillAndReapReturnsOnceTheChildAndItsOpenFilesAreGone) {
    ScratchFolder folder;
    const std::string file = folder.at("held");
    make_file(file);
    ChildProcess child = ChildProcess::start(
        {helper("writer"), "pid", "hold=" + file, "wait=" + folder.at("never")}, {});
    const std::string report = read_through(child, "held\n");
    ASSERT_NE(report.find("\nheld\n"), std::string::npos) << report;
    UniqueWinHandle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(report)));
    ASSERT_TRUE(process);

    child.kill_and_reap();
    EXPECT_EQ(WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0) << "the child still runs";
    // What it held sharing nothing opens exclusively right away.
    UniqueWinHandle reopened(CreateFileW(widen(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(reopened) << GetLastError();
}

// TerminateProcess only starts a process's end; Windows may take a while to finish it, wine
// finishes it on the spot. A handle that may not terminate stands in for a process slow to die:
// ending it must still return only once it has ended.
TEST(ChildProcess, EndingAProcessReturnsOnlyOnceItHasEnded) {
    ScratchFolder folder;
    const std::string flag = folder.at("go");
    ChildProcess child = ChildProcess::start({helper("writer"), "pid", "wait=" + flag}, {});
    const std::string report = read_through(child, "\n");
    UniqueWinHandle process(OpenProcess(SYNCHRONIZE, FALSE, std::stoul(report)));
    ASSERT_TRUE(process);
    std::atomic<bool> released{false};
    std::thread releaser([&] {
        Sleep(200);
        released = true;
        make_file(flag);
    });
    end_process(process.get());
    EXPECT_TRUE(released) << "it returned while the process still ran";
    EXPECT_EQ(WaitForSingleObject(process.get(), 0), WAIT_OBJECT_0) << "the process still runs";
    releaser.join();
}
