// The sign button as a person uses it, with the host value "Windows" and a stand-in signtool
// on PATH: the refusals in their order, the request taken at the press, one run at a time.

#include "tk_fixture.hpp" // first: it brings the POSIX declarations the helpers use

#include "../fake_signtool.hpp"
#include "../log_lines.hpp"
#include "app/theme.hpp"
#include "signing/core/signing_run.hpp"
#include "widgets/placeholder_entry.hpp"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

using namespace vantrel;
using namespace vantrel::app;
using vantrel::testing::FakeSigntool;
using vantrel::testing::TkTest;

namespace {

// The tests fill this by position, so the order exe, mode, cert, password, publisher must stay.
// With {} no executable is chosen, the mode is Certificate and the three entries show their hints.
struct Inputs {
    std::string exe{}; ///< "" = none chosen
    std::string mode = signing::MODE_CERTIFICATE;
    std::string cert{};      ///< "" = the hint
    std::string password{};  ///< "" = the hint
    std::string publisher{}; ///< "" = the hint
};

} // namespace

// A test opens the page, fills it from an Inputs value, records what is shown, presses the button
// through sign() and compares the new log lines and the inputs. The run works outside the event
// loop's thread, so its end is awaited by pumping events until seal_running() is false.
class SealRun : public TkTest {
  protected:
    CompilerApp& open(const std::string& system) { return open(host_config(system)); }
    // Takes a whole host configuration for tests that change more than the system name, such as
    // the text encoding.
    CompilerApp& open(const HostConfig& host) {
        CompilerApp& a = make_app(host);
        (*tk)(a.notebook, "select", a.tab_seal);
        pump();
        return a;
    }

    // Sets every input, the empty ones included, so nothing from an earlier fill or from the
    // page's start remains.
    void fill(CompilerApp& a, const Inputs& in) {
        if (in.exe.empty())
            a._seal_clear_exe();
        else
            a._seal_set_exe(in.exe);
        tk->set_var(a.seal_mode, in.mode);
        // Writing the variable does not fire the combobox's selection event, so the handler is
        // called directly to bring the page in line with the mode.
        a._seal_mode_changed();
        // A non-empty value goes through set_value even if it equals the hint's text. That is how
        // tests enter a hint as though it had been typed.
        for (auto [box, value] : {std::pair{a.seal_cert_box.get(), in.cert},
                                  {a.seal_pass_box.get(), in.password},
                                  {a.seal_pub_box.get(), in.publisher}}) {
            if (value.empty())
                box->reset();
            else
                box->set_value(value);
        }
    }

    /// What the inputs show now, to compare before and after a run.
    std::vector<std::string> shown(CompilerApp& a) {
        return {a._seal_exe_path,
                cget(a.seal_exe_label, "-text"),
                tk->get_var(a.seal_mode).str(),
                a.seal_cert_box->text(),
                a.seal_pass_box->text(),
                a.seal_pub_box->text()};
    }

    /// Presses the sign button and returns the log lines the run added once it has ended.
    std::vector<std::string> sign(CompilerApp& a) {
        // The number of lines before the press marks where the new ones start. This relies on the
        // log only growing during the run.
        const std::size_t before = log_lines(a).size();
        (*tk)(a._seal_sign_btn, "invoke");
        EXPECT_TRUE(pump_until([&] { return !a.seal_running(); }));
        // Handles events that are still pending after the run has stopped counting as running,
        // before the log is read.
        pump(std::chrono::milliseconds(20));
        std::vector<std::string> lines = log_lines(a);
        return std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end());
    }

    std::vector<std::string> log_lines(CompilerApp& a) {
        return vantrel::testing::log_lines_of(log_text(a.seal_log));
    }
};

// The checks and their order are tested without the window; here the inputs are read from the
// page (signtool looked up as the program does, a hint is no value) and left as they were.
TEST_F(SealRun, RefusesWhatThePageHoldsAndLeavesTheInputsAsTheyWere) {
    FakeSigntool fake;
    const std::string exe = (fake.work() / "My App.exe").string();
    FakeSigntool::write(exe, "MZ");
    const std::string banner = "--- Starting Orvisk [";
    struct Case {
        const char* name;
        std::string system;
        Inputs in;
        bool signtool_on_path;
        std::vector<std::string> expected;
    };
    // Without signtool the refusal comes before the banner and the target line; the later checks
    // log both first. The second case fills in the password and the publisher, so that the
    // certificate is the only thing missing.
    const std::vector<Case> cases = {
        {"no signtool anywhere",
         "Windows",
         {exe},
         false,
         {"ERROR: signtool.exe not found.", "Install the Windows 10/11 SDK from:",
          "https://developer.microsoft.com/en-us/windows/downloads/windows-sdk/"}},
        {"no certificate",
         "Windows",
         {exe, signing::MODE_CERTIFICATE, "", "pw", "Pub"},
         true,
         {"", banner + "Certificate] ---", "Target: " + exe,
          "ERROR: No valid certificate file selected."}},
        {"the publisher typed as its hint",
         "Windows",
         {exe, signing::MODE_SELF_SIGNED, "", "", PLACEHOLDER_PUBL_TEXT},
         true,
         {"", banner + "Self-Signed Certificate] ---", "Target: " + exe,
          "ERROR: Please enter a publisher name."}},
    };
    // Copied into a string because the setenv calls below may invalidate the pointer that getenv
    // returns.
    const std::string path = std::getenv("PATH");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ::setenv("PATH", c.signtool_on_path ? path.c_str() : "/nonexistent", 1);
        CompilerApp& a = open(c.system);
        fill(a, c.in);
        const std::vector<std::string> before = shown(a);
        EXPECT_EQ(sign(a), c.expected);
        EXPECT_EQ(shown(a), before);
        EXPECT_FALSE(fake.ran());
    }
    ::setenv("PATH", path.c_str(), 1);
}

TEST_F(SealRun, TakesTheInputsAtThePressAndRefusesASecondPressUntilTheRunEnds) {
    FakeSigntool fake;
    fake.hold();
    fake.prints("Successfully signed: My App.exe\n");
    const std::string exe = (fake.work() / "My App.exe").string();
    const std::string cert = (fake.work() / "mine.pfx").string();
    FakeSigntool::write(exe, "MZ");
    FakeSigntool::write(cert, "pfx");
    CompilerApp& a = open("Windows");
    // The blank in the password shows whether it reaches signtool as one argument.
    fill(a, {exe, signing::MODE_CERTIFICATE, cert, "pass word", ""});

    (*tk)(a._seal_sign_btn, "invoke");
    // Changed right after the press: the run keeps what was there when it was pressed.
    a.seal_cert_box->set_value((fake.work() / "other.pfx").string());
    a.seal_pass_box->set_value("other");
    ASSERT_TRUE(pump_until([&] { return fake.holding(); }));
    (*tk)(a._seal_sign_btn, "invoke");
    pump();
    EXPECT_EQ(log_lines(a).back(), "ERROR: A signing run is already in progress.");
    // The mode does not matter: one run at a time.
    tk->set_var(a.seal_mode, signing::MODE_SELF_SIGNED);
    (*tk)(a._seal_sign_btn, "invoke");
    pump();
    EXPECT_EQ(log_lines(a).back(), "ERROR: A signing run is already in progress.");

    fake.release();
    ASSERT_TRUE(pump_until([&] { return !a.seal_running(); }));
    pump(std::chrono::milliseconds(20));
    // The command must carry mine.pfx and "pass word", not the values entered after the press.
    EXPECT_EQ(fake.argv(), signing::signtool_command(fake.signtool_path(), cert, "pass word", exe));
    const std::vector<std::string> lines = log_lines(a);
    const std::vector<std::string> refused(2, "ERROR: A signing run is already in progress.");
    const std::vector<std::string> expected = {"--- Orvisk Ready ---",
                                               "",
                                               "--- Starting Orvisk [Certificate] ---",
                                               "Target: " + exe,
                                               "Running signtool...",
                                               refused[0],
                                               refused[1],
                                               "Successfully signed: My App.exe",
                                               "",
                                               "SUCCESS: File signed successfully."};
    EXPECT_EQ(lines, expected);
    // The password was passed to signtool as an argument, yet no log line may contain it.
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("pass word"), std::string::npos) << line;
}

TEST_F(SealRun, BothModesDecodeInTheHostsEncodingAndLeaveTheInputsAsTheyWere) {
    FakeSigntool fake;
    // "Signed € é" in cp1252: bytes no UTF-8 decoder accepts.
    fake.prints("Signed \x80 \xE9\n");
    const std::string exe = (fake.work() / "My App.exe").string();
    const std::string cert = (fake.work() / "mine.pfx").string();
    FakeSigntool::write(exe, "MZ");
    FakeSigntool::write(cert, "pfx");
    // Only the encoding differs from the usual test host, so the decoding must follow this field.
    HostConfig host = host_config("Windows");
    host.text_encoding = "CP1252";
    struct Case {
        const char* name;
        std::string mode;
        int code;
        std::string last;
    };
    // Success in self-signed mode ends with a note about warnings, so its last line differs from
    // certificate mode. A failure names the exit code in both modes, here 1 and 2.
    const std::vector<Case> cases = {
        {"certificate, signed", signing::MODE_CERTIFICATE, 0, "SUCCESS: File signed successfully."},
        {"certificate, failed", signing::MODE_CERTIFICATE, 1,
         "FAILED: signtool exited with code 1."},
        {"self-signed, signed", signing::MODE_SELF_SIGNED, 0,
         "show 'Unknown Publisher' warnings on other machines."},
        {"self-signed, failed", signing::MODE_SELF_SIGNED, 2,
         "FAILED: signtool exited with code 2."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.exit_code(c.code);
        CompilerApp& a = open(host);
        // Certificate, password and publisher are all given, so one set of inputs satisfies either
        // mode.
        fill(a, {exe, c.mode, cert, "pass word", "Example Ltd"});
        const std::vector<std::string> before = shown(a);
        const std::vector<std::string> lines = sign(a);
        // In cp1252 the byte 80 is the euro sign and E9 is e with an acute accent; in the log they
        // must appear as the UTF-8 sequences E2 82 AC and C3 A9.
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Signed \xE2\x82\xAC \xC3\xA9"),
                  lines.end())
            << ::testing::PrintToString(lines);
        // Stops here if there are no lines, since back() on an empty vector is undefined.
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.last);
        EXPECT_EQ(shown(a), before);
    }
}

// The hint's text is entered as a value, and the command must equal the one built with an empty
// password. The certificate is real, so the run gets as far as calling signtool.
TEST_F(SealRun, APasswordTypedAsItsHintIsNoPassword) {
    FakeSigntool fake;
    const std::string exe = (fake.work() / "a.exe").string();
    const std::string cert = (fake.work() / "c.pfx").string();
    FakeSigntool::write(exe, "MZ");
    FakeSigntool::write(cert, "pfx");
    CompilerApp& a = open("Windows");
    fill(a, {exe, signing::MODE_CERTIFICATE, cert, PLACEHOLDER_PASS_TEXT, ""});
    sign(a);
    EXPECT_EQ(fake.argv(), signing::signtool_command(fake.signtool_path(), cert, "", exe));
}

// Replaces the function that starts the worker with one that throws, then puts a working one back.
// The failed press must leave no run marked as active, or the second press would be refused as
// already in progress.
TEST_F(SealRun, AWorkerThatCannotStartIsReportedAndTheButtonStillWorks) {
    FakeSigntool fake;
    CompilerApp& a = open("Windows");
    // No executable is chosen, yet the first press reports the thread failure. The missing file is
    // reported only once a worker can start.
    fill(a, {});
    a.start_worker = [](std::function<void()>) {
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again),
                                "starting a thread");
    };
    (*tk)(a._seal_sign_btn, "invoke");
    pump();
    EXPECT_FALSE(a.seal_running());
    // The text of a system_error is the given words followed by the system's own message, which
    // varies, so only the beginning is compared.
    EXPECT_EQ(log_lines(a).back().rfind("FATAL ERROR: starting a thread", 0), 0u)
        << log_lines(a).back();
    // Starts the work on a detached thread; sign() learns of its end through seal_running(), not
    // by joining it.
    a.start_worker = [](std::function<void()> work) { std::thread(std::move(work)).detach(); };
    EXPECT_EQ(sign(a), std::vector<std::string>{"ERROR: No valid .exe file selected."});
}
