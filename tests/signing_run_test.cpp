// The signing runs without the window, against a stand-in signtool that records what it was
// given, prints and exits as told, or signs for real through osslsigncode.

#include "fake_signtool.hpp"
#include "log_lines.hpp"

#include "app/startup.hpp"
#include "signing/core/self_signed_certificate.hpp"
#include "signing/core/self_signed_run.hpp"
#include "signing/core/signing_run.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace vantrel;
using namespace vantrel::signing;
using vantrel::testing::FakeSigntool;

namespace {

/// The host a self-signed run is handed: signing runs on Windows only.
const platform::RunHost WINDOWS{"Windows", "UTF-8"};

/// The lines a run logged, in order (a logged "\nX" is an empty line, then X, as in the pane).
struct Lines {
    // Filled through the function that log() returns.
    std::vector<std::string> lines;
    // The returned function keeps a pointer to this object, so the object must outlive every use
    // of it and stay where it is.
    Log log() {
        return [this](const std::string& text) { vantrel::testing::append_log_lines(lines, text); };
    }
    // Looks at each line by itself, so a secret broken across two lines would not be found. An
    // empty secret is found in any line.
    bool mention(const std::string& secret) const {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.find(secret) != std::string::npos;
        });
    }
};

// The default content is just the two letters that open a Windows executable. It serves tests that
// need the file to exist; those that sign for real take theirs from windows_program instead.
std::string make_file(const std::filesystem::path& path, const std::string& bytes = "MZ") {
    FakeSigntool::write(path, bytes);
    return path.string();
}

bool is_pfx(const std::string& name) {
    // The size test comes first because compare would throw for a name shorter than four
    // characters. It also turns down a bare ".pfx", which has no name before the extension.
    return name.size() > 4 && name.compare(name.size() - 4, 4, ".pfx") == 0;
}

} // namespace

// ---- the checks both modes share ---------------------------------------------------------

TEST(SigningChecks, RefuseInTheOrderOfTheirCheckAndLookForSigntoolOnlyOnWindows) {
    FakeSigntool fake;
    const std::string exe = make_file(fake.work() / "app.exe");
    struct Case {
        const char* name;
        std::string exe;
        std::string system;
        std::string signtool;
        std::vector<std::string> expected;
        bool looks_for_signtool;
    };
    // Several rows would fail more than one check, and the message shows which comes first. A
    // missing executable on macOS is reported as the executable, not the system, and on Linux the
    // system is refused though a signtool path is on offer.
    const std::vector<Case> cases = {
        {"no executable",
         "",
         "Windows",
         "C:\\signtool.exe",
         {"ERROR: No valid .exe file selected."},
         false},
        {"executable gone, on macOS",
         (fake.work() / "gone.exe").string(),
         "Darwin",
         "",
         {"ERROR: No valid .exe file selected."},
         false},
        {"Linux",
         exe,
         "Linux",
         "/x/signtool",
         {"ERROR: Signing with signtool is only supported on Windows."},
         false},
        {"another system",
         exe,
         "FreeBSD",
         "/x/signtool",
         {"ERROR: Signing with signtool is only supported on Windows."},
         false},
        {"no signtool",
         exe,
         "Windows",
         "",
         {"ERROR: signtool.exe not found.", "Install the Windows 10/11 SDK from:",
          "https://developer.microsoft.com/en-us/windows/downloads/windows-sdk/"},
         true},
        {"ready",
         exe,
         "Windows",
         "/x/signtool",
         {"", "--- Starting Orvisk [Certificate] ---", "Target: " + exe},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool looked = false;
        // The second member is the lookup itself, so prepare_signing decides whether it runs.
        // Setting looked inside it tells a lookup that found nothing from one that was not made.
        SigningHost host{{c.system, "UTF-8"}, [&] {
                             looked = true;
                             return c.signtool;
                         }};
        SigningRequest request{c.exe, MODE_CERTIFICATE, "", "", ""};
        Lines out;
        const auto signtool = prepare_signing(request, host, out.log());
        EXPECT_EQ(out.lines, c.expected);
        EXPECT_EQ(looked, c.looks_for_signtool);
        // One side is made a std::string so that the text is compared; two plain char pointers
        // would compare addresses.
        EXPECT_EQ(signtool.has_value(), c.name == std::string("ready"));
    }
}

TEST(SigningChecks, CommandPassesThePasswordOnlyWhenThereIsOne) {
    EXPECT_EQ(
        signtool_command("st", "c.pfx", "", "a.exe"),
        (std::vector<std::string>{"st", "sign", "/fd", "SHA256", "/f", "c.pfx", "/tr",
                                  "http://timestamp.digicert.com", "/td", "SHA256", "a.exe"}));
    // A single space is a password like any other: it is neither trimmed nor taken as missing, and
    // it stays an argument of its own after /p.
    EXPECT_EQ(
        signtool_command("st", "c.pfx", " ", "a.exe"),
        (std::vector<std::string>{"st", "sign", "/fd", "SHA256", "/f", "c.pfx", "/p", " ", "/tr",
                                  "http://timestamp.digicert.com", "/td", "SHA256", "a.exe"}));
}

// ---- with the user's certificate ---------------------------------------------------------

TEST(CertificateRun, LogsEachStreamTrimmedAsOneBlockThenTheOutcome) {
    struct Case {
        const char* name;
        std::string out, err;
        int code;
        std::vector<std::string> expected; // after "Running signtool..."
    };
    // A lone carriage return ends a line just as CR LF does, so "Number of files: 1\rErrors: 1" is
    // logged as two lines. Output of whitespace alone is trimmed to an empty block and still
    // logged, giving one empty line before the one that precedes the outcome, while a stream with
    // no output at all adds nothing.
    const std::vector<Case> cases = {
        {"success with output",
         "\r\nDone Adding Additional Store\r\nSuccessfully signed: a.exe\r\n\r\n",
         "",
         0,
         {"Done Adding Additional Store", "Successfully signed: a.exe", "",
          "SUCCESS: File signed successfully."}},
        {"errors only",
         "",
         "SignTool Error: The specified PFX password is not correct.\n",
         1,
         {"SignTool Error: The specified PFX password is not correct.", "",
          "FAILED: signtool exited with code 1."}},
        {"both streams, stdout first",
         "Number of files: 1\rErrors: 1\n",
         "  SignTool Error: x \n",
         2,
         {"Number of files: 1", "Errors: 1", "SignTool Error: x", "",
          "FAILED: signtool exited with code 2."}},
        {"whitespace only gives one empty line",
         " \r\n\t",
         "",
         0,
         {"", "", "SUCCESS: File signed successfully."}},
        {"nothing printed", "", "", 0, {"", "SUCCESS: File signed successfully."}},
        {"a high exit code stays unsigned",
         "",
         "",
         255,
         {"", "FAILED: signtool exited with code 255."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSigntool fake;
        fake.prints(c.out, c.err);
        fake.exit_code(c.code);
        const std::string exe = make_file(fake.work() / "a.exe");
        const std::string cert = make_file(fake.work() / "c.pfx");
        Lines out;
        sign_with_certificate(exe, fake.signtool_path(),
                              {exe, MODE_CERTIFICATE, cert, "secret", ""}, "UTF-8", out.log());
        std::vector<std::string> expected = {"Running signtool..."};
        expected.insert(expected.end(), c.expected.begin(), c.expected.end());
        EXPECT_EQ(out.lines, expected);
    }
}

TEST(CertificateRun, ArgumentsArriveWholeAndThePasswordOnlyWhenGiven) {
    FakeSigntool fake;
    // Spaces, both kinds of quotes, a backslash and non-ASCII letters are spread over the paths
    // and the password. Going through a shell or splitting a joined command line would change at
    // least one argument.
    const std::string exe = make_file(fake.work() / "My \"App\" é.exe");
    const std::string cert = make_file(fake.work() / "my cert 'ü'.pfx");
    for (const std::string& password : {std::string("p ä\"ss' \\\"word"), std::string()}) {
        SCOPED_TRACE(password);
        Lines out;
        sign_with_certificate(exe, fake.signtool_path(),
                              {exe, MODE_CERTIFICATE, cert, password, ""}, "UTF-8", out.log());
        std::vector<std::string> expected =
            signtool_command(fake.signtool_path(), cert, password, exe);
        EXPECT_EQ(fake.argv(), expected);
        EXPECT_EQ(std::count(expected.begin(), expected.end(), "/p"), password.empty() ? 0 : 1);
        // The empty password is left out here because searching for an empty string succeeds at
        // the start of any line.
        if (!password.empty()) {
            EXPECT_FALSE(out.mention(password));
        }
    }
}

TEST(CertificateRun, SigntoolRunsInOurFolderSoARelativeCertificatePathHolds) {
    FakeSigntool fake;
    const std::string exe = make_file(fake.work() / "a.exe");
    make_file(fake.work() / "relative.pfx", "PFX BYTES");
    // The current folder belongs to the whole process, so it is saved here and put back before the
    // expectations are checked.
    const std::filesystem::path ours = std::filesystem::current_path();
    std::filesystem::current_path(fake.work());
    Lines out;
    sign_with_certificate(exe, fake.signtool_path(),
                          {exe, MODE_CERTIFICATE, "relative.pfx", "pw", ""}, "UTF-8", out.log());
    std::filesystem::current_path(ours);
    EXPECT_EQ(fake.argument_after("/f"), "relative.pfx");
    // The stand-in copies the file it finds at that path from its own working folder.
    EXPECT_EQ(fake.pfx_bytes(), "PFX BYTES");
    EXPECT_EQ(out.lines.back(), "SUCCESS: File signed successfully.");
}

TEST(CertificateRun, MissingCertificateStopsBeforeSigntool) {
    FakeSigntool fake;
    const std::string exe = make_file(fake.work() / "a.exe");
    // Covers both a certificate that was not chosen and one that has since disappeared.
    for (const std::string& cert : {std::string(), (fake.work() / "gone.pfx").string()}) {
        Lines out;
        sign_with_certificate(exe, fake.signtool_path(), {exe, MODE_CERTIFICATE, cert, "", ""},
                              "UTF-8", out.log());
        // The log must hold exactly this one line, so the run stops before it announces signtool.
        EXPECT_EQ(out.lines,
                  std::vector<std::string>{"ERROR: No valid certificate file selected."});
        EXPECT_FALSE(fake.ran());
    }
}

TEST(CertificateRun, FailuresOfTheRunAreFatalAndNeverShowThePassword) {
    FakeSigntool fake;
    const std::string exe = make_file(fake.work() / "a.exe");
    const std::string cert = make_file(fake.work() / "c.pfx");
    const std::string password = "hunter2-Secret";
    struct Case {
        const char* name;
        std::string signtool;
        std::string out, err;
        std::vector<std::string> before_failure; // after "Running signtool..."
    };
    const std::string not_executable = make_file(fake.work() / "signtool.txt", "#!/bin/sh\n");
    // The first two rows fail in starting signtool, the last two in reading what it printed: the
    // bytes FF and FE do not occur in valid UTF-8.
    const std::vector<Case> cases = {
        {"signtool gone", (fake.work() / "gone" / "signtool").string(), "", "", {}},
        {"signtool not executable", not_executable, "", "", {}},
        {"bytes invalid in the encoding", fake.signtool_path(), "Signed \xff\xfe\n", "", {}},
        // Standard output is shown as it came; the failure still ends the run.
        {"stderr invalid after a valid stdout",
         fake.signtool_path(),
         "Done Adding Additional Store\n",
         "SignTool Error: \xff\n",
         {"Done Adding Additional Store"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fake.prints(c.out, c.err);
        Lines out;
        sign_with_certificate(exe, c.signtool, {exe, MODE_CERTIFICATE, cert, password, ""}, "UTF-8",
                              out.log());
        // Two lines frame each run, the announcement and the failure, with the row's own lines
        // between them; the last row thus has three. The check is fatal because the code below
        // indexes the lines and reads on from the second.
        ASSERT_EQ(out.lines.size(), 2u + c.before_failure.size())
            << ::testing::PrintToString(out.lines);
        EXPECT_EQ(out.lines[0], "Running signtool...");
        EXPECT_TRUE(
            std::equal(c.before_failure.begin(), c.before_failure.end(), out.lines.begin() + 1));
        // rfind with position 0 can match only at the start, so this tests for the prefix without
        // searching the rest of the line.
        EXPECT_EQ(out.lines.back().rfind("FATAL ERROR: ", 0), 0u) << out.lines.back();
        // The failure must say something after the prefix. Its wording is left open, since it may
        // come from the system.
        EXPECT_GT(out.lines.back().size(), std::string("FATAL ERROR: ").size());
        EXPECT_FALSE(out.mention(password));
    }
}

TEST(CertificateRun, SignsForRealAndAWrongPasswordFails) {
    FakeSigntool fake;
    fake.sign_for_real();
    // The space, quotes and umlaut must reach both the container and the signing tool as the same
    // bytes, or the second run below could not open the file.
    const std::string password = "pä ss \"word\"";
    const std::string pfx(
        make_self_signed_pkcs12("Vantrel Test Signer", password, std::time(nullptr)));
    const std::string cert = make_file(fake.work() / "my cert é.pfx", pfx);
    const std::string exe = fake.windows_program("My App é.exe");

    // The wrong password goes first, on the same executable that is signed afterwards. The
    // verification in between shows that the failed run left no valid signature behind.
    Lines wrong;
    sign_with_certificate(exe, fake.signtool_path(), {exe, MODE_CERTIFICATE, cert, "wrong", ""},
                          "UTF-8", wrong.log());
    ASSERT_GE(wrong.lines.size(), 2u);
    EXPECT_EQ(wrong.lines.back().rfind("FAILED: signtool exited with code ", 0), 0u);
    // The exit code comes from the real tool and is not pinned to a value, but a failure line that
    // reports 0 would contradict itself.
    EXPECT_NE(wrong.lines.back(), "FAILED: signtool exited with code 0.");
    // The self-signed certificate is its own issuer, so its PEM text serves as the trust anchor
    // for both verifications.
    const std::string ca = vantrel::testing::certificate_pem(pfx, password);
    EXPECT_NE(vantrel::testing::verify_signature(exe, ca, fake.root()).status, 0);

    Lines right;
    sign_with_certificate(exe, fake.signtool_path(), {exe, MODE_CERTIFICATE, cert, password, ""},
                          "UTF-8", right.log());
    EXPECT_EQ(right.lines.back(), "SUCCESS: File signed successfully.");
    EXPECT_EQ(fake.argument_after("/tr"), TIMESTAMP_URL);
    const auto verdict = vantrel::testing::verify_signature(exe, ca, fake.root());
    EXPECT_EQ(verdict.status, 0) << verdict.output;
}

// ---- with a certificate made on the spot -------------------------------------------------

TEST(SelfSignedRun, SignsForRealWithAPrivateFileThatIsGoneAfterwards) {
    FakeSigntool fake;
    fake.sign_for_real();
    const std::string exe = fake.windows_program("tool.exe");
    const std::string publisher = "Example Tools Ltd";
    Lines out;
    // The certificate and password fields are empty: in this mode the run makes both itself, and
    // the test learns them from what signtool was given.
    sign_self_signed(exe, fake.signtool_path(), {exe, MODE_SELF_SIGNED, "", "", publisher}, WINDOWS,
                     out.log());
    // Between these, what osslsigncode printed while signing in signtool's place.
    const std::vector<std::string> first = {
        "Generating self-signed certificate for: Example Tools Ltd",
        "Certificate generated. Signing..."};
    const std::vector<std::string> last = {"", "SUCCESS: File self-signed as 'Example Tools Ltd'.",
                                           "Note: This signature proves ownership but will still",
                                           "show 'Unknown Publisher' warnings on other machines."};
    // At least 2 + 4 = 6 lines, so that neither comparison below reads past the ends of the log.
    ASSERT_GE(out.lines.size(), first.size() + last.size()) << ::testing::PrintToString(out.lines);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), out.lines.begin()));
    // Compared from the back, because the number of lines printed between the opening and the
    // closing ones is up to the tool.
    EXPECT_TRUE(std::equal(last.rbegin(), last.rend(), out.lines.rbegin()))
        << ::testing::PrintToString(out.lines);
    // What signtool was given: a new private .pfx in the temporary folder and its password.
    const std::vector<std::string> argv = fake.argv();
    const std::string pfx_path = fake.argument_after("/f");
    const std::string password = fake.argument_after("/p");
    // Rebuilding the command from the path and password just read shows that nothing else was
    // passed along.
    EXPECT_EQ(argv, signtool_command(fake.signtool_path(), pfx_path, password, exe));
    EXPECT_EQ(std::filesystem::path(pfx_path).parent_path(), fake.temp_folder());
    EXPECT_TRUE(is_pfx(pfx_path));
    EXPECT_EQ(fake.pfx_mode(), "600");
    // 15 is the shortest length that make_one_time_password accepts.
    EXPECT_GE(password.size(), 15u);
    EXPECT_FALSE(out.mention(password));
    EXPECT_TRUE(fake.temp_files().empty());

    const std::string ca = vantrel::testing::certificate_pem(fake.pfx_bytes(), password);
    const auto verdict = vantrel::testing::verify_signature(exe, ca, fake.root());
    EXPECT_EQ(verdict.status, 0) << verdict.output;
    EXPECT_NE(verdict.output.find("CN=" + publisher), std::string::npos) << verdict.output;
}

// Each row ends the run at a different point: before a certificate is made, while it is made,
// while its file is written, in starting signtool, or after signtool ran. The temporary folder
// must be empty after all of them.
TEST(SelfSignedRun, EveryOutcomeLeavesNoCertificateFileBehind) {
    struct Case {
        const char* name;
        std::string publisher;
        std::function<void(FakeSigntool&)> arrange;
        std::string signtool; // "" = the stand-in
        // The log without its last line, matched exactly. The last line is matched by prefix,
        // because the text after "FATAL ERROR: " depends on the failure.
        std::vector<std::string> expected_start;
        std::string expected_last_prefix;
        bool signtool_runs;
    };
    const std::string gen = "Generating self-signed certificate for: ";
    // The rows reach their failures by simple means: ordinary files cannot be created in /proc,
    // even by root, and 65 characters are one more than a certificate name can hold. When the file
    // vanishes under signtool, the fatal line takes the place of the usual outcome.
    const std::vector<Case> cases = {
        {"no publisher",
         "",
         [](FakeSigntool&) {},
         "",
         {},
         "ERROR: Please enter a publisher name.",
         false},
        // Every code but 0 is a failure, 2 (signtool's "succeeded with warnings") included; the
        // certificate run's table holds the others, through the same failure line.
        {"signtool warns",
         "Pub",
         [](FakeSigntool& f) { f.exit_code(2); },
         "",
         {gen + "Pub", "Certificate generated. Signing...", ""},
         "FAILED: signtool exited with code 2.",
         true},
        {"signtool gone since it was found",
         "Pub",
         [](FakeSigntool&) {},
         "/nonexistent/signtool",
         {gen + "Pub", "Certificate generated. Signing..."},
         "FATAL ERROR: ",
         false},
        {"temporary folder not writable",
         "Pub",
         [](FakeSigntool&) { ::setenv("TMPDIR", "/proc", 1); },
         "",
         {gen + "Pub"},
         "FATAL ERROR: ",
         false},
        {"a publisher no certificate can hold",
         std::string(65, 'x'),
         [](FakeSigntool&) {},
         "",
         {gen + std::string(65, 'x')},
         "FATAL ERROR: ",
         false},
        {"signtool prints bytes invalid in the encoding",
         "Pub",
         [](FakeSigntool& f) { f.prints("Done\n", "\xff\n"); },
         "",
         {gen + "Pub", "Certificate generated. Signing...", "Done"},
         "FATAL ERROR: ",
         true},
        {"the file vanished under signtool",
         "Pub",
         [](FakeSigntool& f) { f.take_certificate_file(); },
         "",
         {gen + "Pub", "Certificate generated. Signing..."},
         "FATAL ERROR: ",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeSigntool fake;
        c.arrange(fake);
        const std::string exe = make_file(fake.work() / "a.exe");
        Lines out;
        sign_self_signed(exe, c.signtool.empty() ? fake.signtool_path() : c.signtool,
                         {exe, MODE_SELF_SIGNED, "", "", c.publisher}, WINDOWS, out.log());
        // An exact count, so a run that logged an outcome and a fatal error as well would fail
        // here.
        ASSERT_EQ(out.lines.size(), c.expected_start.size() + 1)
            << ::testing::PrintToString(out.lines);
        EXPECT_TRUE(
            std::equal(c.expected_start.begin(), c.expected_start.end(), out.lines.begin()));
        EXPECT_EQ(out.lines.back().rfind(c.expected_last_prefix, 0), 0u) << out.lines.back();
        EXPECT_EQ(fake.ran(), c.signtool_runs);
        // The password can be learned only from the arguments that signtool received, so there is
        // nothing to look for when it did not run.
        if (fake.ran()) {
            EXPECT_FALSE(out.mention(fake.argument_after("/p")));
        }
        ::setenv("TMPDIR", fake.temp_folder().c_str(), 1);
        EXPECT_TRUE(fake.temp_files().empty()) << ::testing::PrintToString(fake.temp_files());
    }
}

TEST(SelfSignedRun, TheCertificateFileGoesWhenTheProgramEndsMidRun) {
    FakeSigntool fake;
    fake.hold();
    const std::string exe = make_file(fake.work() / "a.exe");
    // The run happens in a child process, because ending the program is the very thing under test
    // and would otherwise take the test runner with it.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The program: a signing worker, and the window closed while signtool still runs.
        std::thread([&] {
            // The worker borrows the test's locals by reference and is detached, so they must stay
            // alive until the process ends; the main thread stays in this block until then.
            sign_self_signed(exe, fake.signtool_path(), {exe, MODE_SELF_SIGNED, "", "", "Pub"},
                             WINDOWS, [](const std::string&) {});
        }).detach();
        // Waits at most 2000 times 10 ms, about 20 seconds, so a run that does not reach signtool
        // cannot hang the test.
        for (int i = 0; i < 2000 && !fake.holding(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // Exit code 3 tells the parent that signtool was not reached, in which case an empty
        // folder would prove nothing.
        app::end_program(nullptr, fake.holding() ? 0 : 3);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The exit code has a meaning only after a normal exit, so death by a signal is ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "signtool was never reached";
    const std::string pfx_path = fake.argument_after("/f");
    // Fatal, because an empty or wrong path would not exist either, and the next check would pass
    // for no reason.
    ASSERT_TRUE(is_pfx(pfx_path));
    EXPECT_FALSE(std::filesystem::exists(pfx_path));
    EXPECT_TRUE(fake.temp_files().empty());
}

TEST(SelfSignedRun, AFailedWriteOfTheCertificateFileLeavesNoFileBehind) {
    FakeSigntool fake;
    const std::string exe = make_file(fake.work() / "a.exe");
    // The size limit and the ignored signal apply to a whole process. Setting them in a child
    // leaves the test runner able to write its own files.
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // A file-size limit below a PKCS#12's size: the file is created, then its write fails
        // (EFBIG rather than the signal, which is ignored).
        ::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit alike, 512 bytes. A container with a 2048-bit RSA key and a
        // certificate is larger than that, so its write cannot complete.
        const rlimit limit{512, 512};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Lines out;
        sign_self_signed(exe, fake.signtool_path(), {exe, MODE_SELF_SIGNED, "", "", "Pub"}, WINDOWS,
                         out.log());
        // The second line must name the temporary folder, which ties the failure to the
        // certificate file and not to some other step. Two lines in all also means that
        // "Certificate generated. Signing..." was not logged.
        const bool as_expected =
            out.lines.size() == 2 &&
            out.lines[0] == "Generating self-signed certificate for: Pub" &&
            out.lines[1].rfind("FATAL ERROR: ", 0) == 0 &&
            out.lines[1].find(fake.temp_folder().string()) != std::string::npos;
        if (!as_expected)
            for (const std::string& line : out.lines)
                std::fprintf(stderr, "logged: %s\n", line.c_str());
        ::_exit(as_expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run did not end in the write's failure";
    EXPECT_FALSE(fake.ran());
    EXPECT_TRUE(fake.temp_files().empty()) << ::testing::PrintToString(fake.temp_files());
}

TEST(SelfSignedRun, TheCertificateStartsNowInUtcWhateverTheTimeZone) {
    const char* old = std::getenv("TZ");
    // Copied at once, because a later setenv may invalidate the pointer getenv returned. After the
    // loop old is used merely to tell whether the variable was set.
    const std::string saved = old ? old : "";
    // POSIX zone strings need no zone files: 14 hours ahead of UTC, and 12 behind.
    for (const char* zone : {"KIRI-14", "BAKER+12"}) {
        SCOPED_TRACE(zone);
        ::setenv("TZ", zone, 1);
        ::tzset();
        FakeSigntool fake;
        const std::string exe = make_file(fake.work() / "a.exe");
        Lines out;
        sign_self_signed(exe, fake.signtool_path(), {exe, MODE_SELF_SIGNED, "", "", "Pub"}, WINDOWS,
                         out.log());
        ASSERT_TRUE(fake.ran());
        const std::string pem =
            vantrel::testing::certificate_pem(fake.pfx_bytes(), fake.argument_after("/p"));
        // The BIO reads pem's characters in place and does not copy them, so pem must outlive it.
        // The length -1 makes OpenSSL measure the text up to its NUL.
        std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.data(), -1), BIO_free);
        std::unique_ptr<X509, decltype(&X509_free)> cert(
            PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr), X509_free);
        ASSERT_TRUE(cert);
        int days = 0, seconds = 0;
        // From notBefore to now (nullptr): both in UTC, as certificates keep time.
        ASSERT_EQ(ASN1_TIME_diff(&days, &seconds, X509_get0_notBefore(cert.get()), nullptr), 1);
        EXPECT_EQ(days, 0);
        // Local time written as if it were UTC would be off by 14 hours, 50400 seconds, or by 12
        // hours, 43200 seconds. Both are under a day and would still give 0 days, so it is the
        // seconds that catch the mistake; 60 of them leave time for key generation and signing.
        EXPECT_LE(std::abs(seconds), 60);
    }
    // An unset TZ and an empty one differ: the first means the system's own zone, the second UTC.
    // So the variable is removed again when it was not set before.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}
