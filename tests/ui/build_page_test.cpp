// The build page: the script input and whole builds against the stand-in PyInstaller.

#include "../fake_python.hpp"
#include "../log_lines.hpp"
#include "app/theme.hpp"
#include "tk_fixture.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;
using namespace vantrel;
using namespace vantrel::app;
using vantrel::testing::FakePython;
using vantrel::testing::log_lines_of;
using vantrel::testing::make_script;
using vantrel::testing::TkTest;

class BuildPage : public TkTest {
  protected:
    double progress() { return std::stod(tk->get_var(compiler->progress_var).str()); }
    std::string progress_text() { return cget(compiler->progress_label, "-text"); }
    bool log_has(const std::string& line) {
        const auto lines = log_lines_of(log_text(compiler->log));
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    void compile_and_wait() {
        compiler->compile_thread();
        ASSERT_TRUE(wait_for_build());
    }
};

TEST_F(BuildPage, DropsAcceptPythonFilesOnEveryPartOfTheZone) {
    CompilerApp& a = make_app();
    const std::string path = "/tmp/my proj/Café Tool.PY";
    EXPECT_EQ(drop(".script_zone_inner", {path}), "copy");
    EXPECT_EQ(a._current_script_path, path);
    EXPECT_EQ(cget(a.script_path_label, "-text"), path);
    EXPECT_EQ(cget(a.script_path_label, "-foreground"), "#ffffff");
    EXPECT_EQ(log_text(a.log), std::string(INITIAL_LOG_MESSAGE) + "\nScript dropped: " + path);

    drop(".script_zone", {"/tmp/notes.txt"});
    drop(".script_zone_path", {"/tmp/a folder"});
    EXPECT_EQ(a._current_script_path, path);
    EXPECT_EQ(log_lines_of(log_text(a.log)).size(), 2u) << "ignored drops write nothing";

    drop(".script_zone_path", {"/tmp/readme.md", "/tmp/second.py", "/tmp/third.py"});
    EXPECT_EQ(a._current_script_path, "/tmp/second.py");
    EXPECT_EQ((*tk)("bind", ".script_zone_image", "<<Drop>>").str(), "")
        << "the illustration takes no drops";
}

TEST_F(BuildPage, TclMetacharactersInPathsAndOutputStayText) {
    FakePython fake;
    // Were any of this text run as Tcl, `touch` would leave a file behind.
    const std::string marker = "vantrel-pwned";
    const fs::path folder = fake.root() / "we[ird] {dir} $HOME \"q\"";
    const fs::path script = make_script(folder, "x[exec touch " + marker + "].py");
    fake.transcript("out [exec touch " + marker + "] {brace $x \\\n");
    CompilerApp& a = make_app();
    drop(".script_zone", {script.string()});
    EXPECT_EQ(a._current_script_path, script.string());
    EXPECT_EQ(cget(a.script_path_label, "-text"), script.string());
    compile_and_wait();
    EXPECT_TRUE(log_has("out [exec touch " + marker + "] {brace $x \\"));
    ASSERT_FALSE(fake.argv().empty()) << log_text(a.log);
    EXPECT_EQ(fake.argv().back(), script.string());
    EXPECT_FALSE(fs::exists(marker));
    EXPECT_FALSE(fs::exists(folder / marker));
}

TEST_F(BuildPage, ClearShowsTheHintAgainAndALaterBuildRefuses) {
    CompilerApp& a = make_app();
    drop(".script_zone", {"/tmp/app.py"});
    const std::string clear =
        (*tk)("lindex", (*tk)("pack", "slaves", a.tab_compiler + ".form.script_buttons"), 1).str();
    (*tk)(clear, "invoke");
    EXPECT_EQ(a._current_script_path, "");
    EXPECT_EQ(cget(a.script_path_label, "-text"), PLACEHOLDER_SCRIPT_TEXT);
    EXPECT_EQ(cget(a.script_path_label, "-foreground"), "grey");
    (*tk)(a.progress_label, "configure", "-text", "untouched");
    tk->set_var(a.progress_var, 42.0);
    compile_and_wait();
    EXPECT_EQ(log_lines_of(log_text(a.log)).back(), "ERROR: Invalid Python script.");
    EXPECT_EQ(progress(), 42.0);
    EXPECT_EQ(progress_text(), "untouched");
}

TEST_F(BuildPage, CancellingBrowseKeepsTheScript) {
    CompilerApp& a = make_app();
    drop(".script_zone", {"/tmp/keep.py"});
    // The dialog runs its own event loop; cancel it from a timer once it is up.
    const std::string cancel = tk->command([this] {
        if ((*tk)("winfo", "exists", ".__tk_filedialog").str() == "1")
            (*tk)("event", "generate", ".__tk_filedialog", "<Escape>");
    });
    (*tk)("after", 300, cancel);
    (*tk)("after", 1500, cancel);
    a.select_script();
    EXPECT_EQ(a._current_script_path, "/tmp/keep.py");
    EXPECT_EQ(cget(a.script_path_label, "-text"), "/tmp/keep.py");
    EXPECT_EQ(log_lines_of(log_text(a.log)).size(), 2u);
}

// The run itself (every line, each stage, the command line) is tested without the window; here
// its reports reach the page: lines into the log under the first banner, the bar, the hand-off.
TEST_F(BuildPage, ABuildReportsIntoTheLogPaneAndTheBar) {
    FakePython fake;
    const fs::path script = make_script(fake.root() / "proj é", "hello.py");
    fake.transcript("7263 INFO: Building EXE from EXE-00.toc  caf\xC3\xA9\n");
    fake.dist_file("hello");
    CompilerApp& a = make_app("Linux");
    a._set_script_path(script.string());
    compile_and_wait();

    const std::vector<std::string> expected = {
        INITIAL_LOG_MESSAGE,
        "",
        "--- Starting Compilation ---",
        "Running PyInstaller...",
        "7263 INFO: Building EXE from EXE-00.toc  caf\xC3\xA9",
        "",
        "SUCCESS: Binary created!",
        "Check: " + (script.parent_path() / "dist").string(),
    };
    EXPECT_EQ(log_lines_of(log_text(a.log)), expected);
    EXPECT_EQ(progress(), 100.0);
    EXPECT_EQ(progress_text(), "Complete!");
    EXPECT_EQ(a._last_compiled_exe, "") << "only Windows hands the result on";
}

TEST_F(BuildPage, OutputIsShownWhileTheChildRuns) {
    FakePython fake;
    const fs::path script = make_script(fake.root(), "live.py");
    fake.transcript("4733 INFO: Building PKG (CArchive) live.pkg\n", "after release\n");
    fake.hold();
    CompilerApp& a = make_app();
    a._set_script_path(script.string());
    a.compile_thread();
    ASSERT_TRUE(pump_until([&] { return log_has("4733 INFO: Building PKG (CArchive) live.pkg"); }));
    EXPECT_TRUE(pump_until([&] { return progress_text() == "Building package..."; }));
    EXPECT_EQ(progress(), 15.0);
    EXPECT_TRUE(a.build_running());

    // A second press while the first build runs is refused.
    a.compile_thread();
    EXPECT_EQ(log_lines_of(log_text(a.log)).back(), "ERROR: A build is already running.");

    fake.release();
    ASSERT_TRUE(wait_for_build());
    EXPECT_TRUE(log_has("after release"));
    EXPECT_TRUE(log_has("SUCCESS: Binary created!"));
}

TEST_F(BuildPage, EachHostEndsWithItsOwnSuccessLineAndOnlyWindowsHandsOverTheExecutable) {
    struct Case {
        const char* host;
        const char* success;
        bool hands_over;
    };
    const Case cases[] = {
        {"Linux", "SUCCESS: Binary created!", false},
        {"Darwin", "SUCCESS: .app bundle created!", false},
        {"Windows", "SUCCESS: EXE Created", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        FakePython fake;
        const fs::path script = make_script(fake.root() / "src", "my.tool.py");
        fake.dist_file("my.tool.exe");
        CompilerApp& a = make_app(c.host);
        a._set_script_path(script.string());
        compile_and_wait();
        if (c.hands_over) {
            EXPECT_TRUE(pump_until([&] { return !a._last_compiled_exe.empty(); }));
        }
        pump();
        EXPECT_EQ(a._last_compiled_exe,
                  c.hands_over ? (script.parent_path() / "dist" / "my.tool.exe").string() : "");
        const auto lines = log_lines_of(log_text(a.log));
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[lines.size() - 3], "");
        EXPECT_EQ(lines[lines.size() - 2], c.success);
        EXPECT_EQ(lines.back(), "Check: " + (script.parent_path() / "dist").string());
    }
}

TEST_F(BuildPage, AWorkerThatCannotStartIsReportedAndTheNextCompileRuns) {
    FakePython fake;
    const fs::path script = make_script(fake.root(), "retry.py");
    CompilerApp& a = make_app();
    a._set_script_path(script.string());
    const auto real_start = a.start_worker;
    std::string refusal;
    a.start_worker = [&](std::function<void()>) {
        const std::system_error e(std::make_error_code(std::errc::resource_unavailable_try_again),
                                  "thread creation");
        refusal = e.what();
        throw e;
    };
    a.compile_thread();
    EXPECT_FALSE(a.build_running());
    EXPECT_EQ(log_lines_of(log_text(a.log)).back(), "FATAL ERROR: " + refusal);

    a.start_worker = real_start;
    compile_and_wait();
    EXPECT_FALSE(log_has("ERROR: A build is already running."));
    EXPECT_TRUE(log_has("SUCCESS: Binary created!"));
}

TEST_F(BuildPage, ANulInALineKeepsTheRestOfTheLineAndTheNextLineApartInBothLogs) {
    FakePython fake;
    const fs::path script = make_script(fake.root(), "nul.py");
    fake.transcript(std::string("alpha\0beta\ngamma\n", 17));
    CompilerApp& a = make_app();
    a._set_script_path(script.string());
    compile_and_wait();
    const std::string with_nul("alpha\0beta", 10);
    EXPECT_TRUE(log_has(with_nul)) << log_text(a.log);
    EXPECT_TRUE(log_has("gamma"));

    // The signing log takes the same road, from the UI thread and posted from a worker.
    a._seal_log(std::string("seal\0one", 8));
    std::thread([&a] { a._seal_log(std::string("seal\0two", 8)); }).join();
    a._seal_log("three"); // at once, before the posted line
    ASSERT_TRUE(pump_until([&] { return log_lines_of(log_text(a.seal_log)).back() != "three"; }));
    const auto seal_lines = log_lines_of(log_text(a.seal_log));
    EXPECT_EQ(std::vector<std::string>(seal_lines.end() - 3, seal_lines.end()),
              (std::vector<std::string>{std::string("seal\0one", 8), "three",
                                        std::string("seal\0two", 8)}));
}
