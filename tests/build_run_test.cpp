// The build run without a window, against the stand-in PyInstaller: what it logs, how it moves
// the bar and what it hands on, in the order it reports them.

#include "build/core/build_run.hpp"

#include "build/core/python_finder.hpp"
#include "fake_python.hpp"
#include "log_lines.hpp"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vantrel::build;
using vantrel::testing::FakePython;
using vantrel::testing::make_script;

namespace {

/// Everything a run reported, in order: "log:<line>", "progress:<percent>:<label>", "reset",
/// "exe:<path>".
struct Recorder {
    std::vector<std::string> events;
    std::vector<std::string> lines;

    BuildReport report() {
        return {[this](const std::string& text) {
                    vantrel::testing::append_log_lines(lines, text);
                    events.push_back("log:" + text);
                },
                [this](double percent, const std::string& label) {
                    events.push_back("progress:" + std::to_string(static_cast<int>(percent)) + ":" +
                                     label);
                },
                [this] { events.push_back("reset"); },
                [this](const std::string& exe) { events.push_back("exe:" + exe); }};
    }
    std::vector<int> percents() const {
        std::vector<int> values;
        for (const std::string& e : events)
            if (e.rfind("progress:", 0) == 0)
                values.push_back(std::stoi(e.substr(9)));
        return values;
    }
    bool has_line(const std::string& line) const {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

/// The host as the program builds it, with the interpreter looked up on PATH as it is now.
BuildHost host(const std::string& system = "Linux") {
    return {{system, "UTF-8"}, [](const auto& log) { return find_python(python_search({}), log); }};
}

std::string fixture(const std::string& name) {
    const char* source = std::getenv("VANTREL_SOURCE_DIR");
    return (fs::path(source ? source : ".") / "tests/fixtures" / name).string();
}

} // namespace

TEST(BuildRun, LogsEveryLineMovesTheBarAsStagesComeAndEndsWithSuccess) {
    FakePython fake;
    const fs::path script = make_script(fake.root() / "proj é", "hello.py");
    fake.transcript("100 INFO: PyInstaller: 6.11.0\n"
                    "406 INFO: Analyzing base_library.zip ...\r\n"
                    "\n"
                    "4733 INFO: Building PKG (CArchive) hello.pkg   \r"
                    "7263 INFO: BUILDING EXE from EXE-00.toc  caf\xC3\xA9\n"
                    "7300 INFO: Build complete! no newline at end");
    fake.dist_file("hello");
    Recorder r;
    run_build({script.string(), "", {}}, host(), r.report());

    const std::string dist = (script.parent_path() / "dist").string();
    const std::vector<std::string> expected = {
        "log:\n--- Starting Compilation ---",
        "log:Running PyInstaller...",
        "progress:5:Starting compilation...",
        "log:100 INFO: PyInstaller: 6.11.0",
        "log:406 INFO: Analyzing base_library.zip ...",
        "progress:65:Analyzing dependencies...",
        "log:",
        "log:4733 INFO: Building PKG (CArchive) hello.pkg",
        "progress:15:Building package...",
        "log:7263 INFO: BUILDING EXE from EXE-00.toc  caf\xC3\xA9",
        "progress:30:Building EXE...",
        "log:7300 INFO: Build complete! no newline at end",
        "progress:100:Complete!",
        "log:\nSUCCESS: Binary created!",
        "log:Check: " + dist,
    };
    EXPECT_EQ(r.events, expected);
    EXPECT_EQ(fake.cwd(), script.parent_path().string());
    EXPECT_EQ(fake.argv(),
              (std::vector<std::string>{fake.python_path(), "-m", "PyInstaller", "--onefile",
                                        "--clean", "--noconfirm", "--windowed", script.string()}));
}

TEST(BuildRun, ARealTranscriptReachesTheStagesOfAOneFileBuild) {
    FakePython fake;
    fake.transcript_file(fixture("pyinstaller-6.11-onefile-linux-ok.log"));
    const fs::path script = make_script(fake.root() / "project", "hello.py");
    Recorder r;
    run_build({script.string(), "", {}}, host(), r.report());
    const std::vector<int> seen = r.percents();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 5);
    EXPECT_EQ(seen.back(), 100);
    // Stages are matched as they come, so the bar may move back.
    const auto at = [&](int value) { return std::find(seen.begin(), seen.end(), value); };
    ASSERT_NE(at(65), seen.end());
    ASSERT_NE(at(30), seen.end());
    EXPECT_LT(at(65), at(30));
    EXPECT_TRUE(r.has_line("7263 INFO: Copying bootloader EXE to /home/user/project/dist/hello"));
}

// PyInstaller prints hundreds of "Processing ..." lines in a row: the bar moves when the stage
// changes, not once per line (each move is a task for the window, between two log lines).
TEST(BuildRun, AStageNamedAgainAndAgainMovesTheBarOnceUntilAnotherComes) {
    FakePython fake;
    fake.transcript("1 INFO: Analyzing base_library.zip ...\n"
                    "2 INFO: Processing standard module hook 'hook-a.py'\n"
                    "3 INFO: Loading module hook 'hook-b.py'\n"
                    "4 INFO: Processing standard module hook 'hook-c.py'\n"
                    "5 INFO: processing pre-safe import module hook six\n"
                    "6 INFO: Analyzing /home/user/hello.py\n"
                    "7 INFO: Processing module hooks (post-graph stage)...\n");
    const fs::path script = make_script(fake.root() / "project", "hello.py");
    Recorder r;
    run_build({script.string(), "", {}}, host(), r.report());
    EXPECT_EQ(r.percents(), (std::vector<int>{5, 65, 75, 65, 75, 100}));
    for (const char* line : {"2 INFO: Processing standard module hook 'hook-a.py'",
                             "5 INFO: processing pre-safe import module hook six",
                             "7 INFO: Processing module hooks (post-graph stage)..."})
        EXPECT_TRUE(r.has_line(line)) << line;
}

// The host decides the success line, and only a host that makes Windows programs hands one on,
// before its success line.
TEST(BuildRun, EachHostEndsWithItsOwnSuccessLineAndOnlyWindowsHandsOverTheExecutable) {
    struct Case {
        const char* host;
        const char* success;
        bool hands_over;
    };
    for (const Case& c : {Case{"Linux", "SUCCESS: Binary created!", false},
                          Case{"Darwin", "SUCCESS: .app bundle created!", false},
                          Case{"Windows", "SUCCESS: EXE Created", true},
                          Case{"FreeBSD", "SUCCESS: EXE Created", true}}) {
        SCOPED_TRACE(c.host);
        FakePython fake;
        const fs::path script = make_script(fake.root() / "src", "my.tool.py");
        Recorder r;
        run_build({script.string(), "", {}}, host(c.host), r.report());
        const std::string dist = (script.parent_path() / "dist").string();
        std::vector<std::string> tail = {"progress:100:Complete!"};
        if (c.hands_over)
            tail.push_back("exe:" + dist + "/my.tool.exe");
        tail.push_back(std::string("log:\n") + c.success);
        tail.push_back("log:Check: " + dist);
        ASSERT_GE(r.events.size(), tail.size());
        EXPECT_EQ(std::vector<std::string>(r.events.end() - tail.size(), r.events.end()), tail);
    }
}

// Any end but exit code 0 is a failed build, as any but 0 is a failed signing: no success line,
// and no executable handed to the signing page.
TEST(BuildRun, AnyEndButExitCodeZeroSetsTheBarToZeroAndSaysSo) {
    struct Case {
        const char* name;
        int code;           ///< the stand-in's exit code
        const char* signal; ///< or the signal it dies of
    };
    for (const Case& c : {Case{"PyInstaller's own error (a syntax error)", 1, nullptr},
                          Case{"a usage error", 2, nullptr}, Case{"a crash", 0, "SEGV"}}) {
        SCOPED_TRACE(c.name);
        FakePython fake;
        fake.transcript_file(fixture("pyinstaller-6.11-onefile-linux-syntax-error.log"));
        fake.exit_code(c.code);
        if (c.signal)
            fake.die_of(c.signal);
        const fs::path script = make_script(fake.root(), "broken.py");
        Recorder r;
        run_build({script.string(), "", {}}, host("Windows"), r.report());
        ASSERT_GE(r.events.size(), 2u);
        EXPECT_EQ(r.events[r.events.size() - 2], "progress:0:Compilation failed.");
        EXPECT_EQ(r.events.back(), "log:\nCompilation failed.");
        for (const std::string& e : r.events)
            EXPECT_NE(e.rfind("exe:", 0), 0u) << "handed to the signing page: " << e;
    }
}

TEST(BuildRun, InvalidBytesEndTheRunAsFatalAndLeaveNoChildBehind) {
    FakePython fake;
    fake.transcript("4733 INFO: Building PKG\nbad \xff\xfe bytes\n", "never shown\n");
    fake.hold(); // the child would keep running without us
    const fs::path script = make_script(fake.root(), "bad.py");
    Recorder r;
    run_build({script.string(), "", {}}, host(), r.report());
    ASSERT_GE(r.events.size(), 2u);
    EXPECT_EQ(r.events[r.events.size() - 2], "reset");
    EXPECT_EQ(r.events.back().rfind("log:FATAL ERROR: ", 0), 0u) << r.events.back();
    EXPECT_FALSE(r.has_line("never shown"));
    // The child was stopped and reaped: no process of ours is left, zombie or not.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

// Refusals come before anything runs: no banner, the bar untouched.
TEST(BuildRun, RefusesAMissingScriptOrInterpreterWithoutTouchingTheBar) {
    FakePython fake;
    const fs::path script = make_script(fake.root(), "app.py");
    int lookups = 0;
    const BuildHost no_python{{"Linux", "UTF-8"}, [&](const auto&) {
                                  ++lookups;
                                  return std::string();
                              }};
    struct Case {
        const char* name;
        std::string script;
        std::vector<std::string> events;
    };
    for (const Case& c :
         {Case{"no script", "", {"log:ERROR: Invalid Python script."}},
          Case{"gone", (fake.root() / "gone.py").string(), {"log:ERROR: Invalid Python script."}},
          Case{"no interpreter",
               script.string(),
               {"log:ERROR: Could not locate a Python interpreter.",
                "log:Make sure Python is installed and on your PATH."}}}) {
        SCOPED_TRACE(c.name);
        Recorder r;
        run_build({c.script, "", {}}, no_python, r.report());
        EXPECT_EQ(r.events, c.events);
    }
    EXPECT_EQ(lookups, 1) << "the interpreter is looked for only for a script that exists";
}

// The Store's redirector passed over as the only "python": the build says what it says when
// there is none at all, and nothing more.
TEST(BuildRun, TheStoresRedirectorAloneReadsAsNoInterpreter) {
    FakePython fake;
    const fs::path script = make_script(fake.root(), "app.py");
    PythonSearch search = python_search({});
    search.path_value = fs::path(fake.python_path()).parent_path().string(); // no system python3
    search.alias_target = [&](const std::string& path) -> std::optional<std::string> {
        if (path != fake.python_path())
            return std::nullopt;
        return "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__"
               "8wekyb3d8bbwe\\AppInstallerPythonRedirector.exe";
    };
    Recorder r;
    run_build({script.string(), "", {}},
              {{"Windows", "UTF-8"}, [&](const auto& log) { return find_python(search, log); }},
              r.report());
    EXPECT_EQ(r.events,
              (std::vector<std::string>{"log:ERROR: Could not locate a Python interpreter.",
                                        "log:Make sure Python is installed and on your PATH."}));
}

TEST(BuildRun, AnInterpreterThatCannotBeStartedIsFatalWithTheBarReset) {
    FakePython fake;
    const fs::path script = make_script(fake.root(), "app.py");
    const std::string vanished = (fake.root() / "bin/python-gone").string();
    Recorder r;
    run_build({script.string(), "", {}},
              {{"Linux", "UTF-8"}, [&](const auto&) { return vanished; }}, r.report());
    ASSERT_GE(r.events.size(), 2u);
    EXPECT_EQ(r.events[r.events.size() - 2], "reset");
    EXPECT_EQ(r.events.back().rfind("log:FATAL ERROR: ", 0), 0u) << r.events.back();
}

// The child's output is decoded from the host's encoding, not assumed to be UTF-8.
TEST(BuildRun, DecodesTheOutputFromTheHostsEncoding) {
    FakePython fake;
    fake.transcript("caf\xE9 \xA4\n");
    const fs::path script = make_script(fake.root(), "app.py");
    Recorder r;
    run_build({script.string(), "", {}},
              {{"Linux", "ISO-8859-15"},
               [](const auto& log) { return find_python(python_search({}), log); }},
              r.report());
    EXPECT_TRUE(r.has_line("caf\xC3\xA9 \xE2\x82\xAC")) << "é and the euro sign";
}

// A relative interpreter is made absolute before the child starts in the script's folder.
TEST(BuildRun, ARelativeInterpreterStillRunsFromTheScriptsFolder) {
    FakePython fake;
    const fs::path script = make_script(fake.root() / "elsewhere", "app.py");
    const fs::path saved = fs::current_path();
    fs::current_path(fake.root());
    Recorder r;
    run_build({script.string(), "", {}},
              {{"Linux", "UTF-8"}, [](const auto&) { return std::string("bin/python"); }},
              r.report());
    fs::current_path(saved);
    EXPECT_EQ(fake.argv().at(0), fake.python_path());
    EXPECT_TRUE(r.has_line("SUCCESS: Binary created!"));
}

// On Windows an interpreter that is a batch file (a pyenv-win shim) runs through cmd.exe, which
// can neither be handed a line break nor work in a network folder: such a build is refused in
// one line before it is announced and nothing runs. A refusal is an ERROR like a missing
// script: after a build that succeeded, the bar and its label stay at "Complete!" and 100. The
// same shim runs a script it can be given.
TEST(BuildRun, ARefusedBatchFileInterpreterRunsNothingAndLeavesTheBarAsItWas) {
    FakePython fake;
    const fs::path shim = fake.root() / "bin/python.bat";
    fs::copy_file(fake.python_path(), shim);
    fs::permissions(shim, fs::perms::owner_all);
    const BuildHost windows{{"Windows", "UTF-8"}, [&](const auto&) { return shim.string(); }};

    const fs::path accepted = make_script(fake.root() / "proj", "app.py");
    Recorder ran;
    run_build({accepted.string(), "", {}}, windows, ran.report());
    ASSERT_TRUE(ran.has_line("--- Starting Compilation ---"));
    ASSERT_EQ(ran.events.at(ran.events.size() - 4), "progress:100:Complete!");
    EXPECT_EQ(fake.argv().back(), accepted.string());

    struct Case {
        const char* name;
        std::string script;
        const char* reason;
    };
    // Linux reads a path that begins with two slashes as the same path from the root; cmd.exe
    // would read it as a network share.
    const Case cases[] = {
        {"an argument with a line break", make_script(fake.root() / "proj", "two\nlines.py"),
         "line break"},
        {"a network folder", "/" + make_script(fake.root() / "share", "app.py").string(),
         "network folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(fake.root() / "record/argv");
        Recorder r;
        run_build({c.script, "", {}}, windows, r.report());
        ASSERT_EQ(r.events.size(), 1u) << ::testing::PrintToString(r.events);
        const std::string& line = r.events[0];
        EXPECT_EQ(line.rfind("log:ERROR: Cannot run the batch file " + shim.string(), 0), 0u)
            << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_TRUE(line.ends_with("Nothing was run.")) << line;
        EXPECT_FALSE(fs::exists(fake.root() / "record/argv")) << "the interpreter ran";
    }
}
