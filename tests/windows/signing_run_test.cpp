// The signing run with a certificate file, against a stand-in signtool.exe started for real
// through CreateProcessW.

#include "signing_run_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::signing;
using namespace vantrel::testing_windows;

// The expected argv comes from `signtool_command` itself, so this checks that the arguments
// survive the trip to the child, not which options are chosen.
TEST(SigningRunOnWindows, ArgumentsWithBlanksQuotesAndNonAsciiArriveWhole) {
    SigntoolRun run("Done Adding Additional Store\r\nSuccessfully signed\r\n", "", 0);
    const std::string exe = run.folder.at("My App \xC3\xA9 (x86).exe");
    const std::string cert = run.folder.at("my cert \xC3\xBC.pfx");
    make_file(exe);
    make_file(cert);
    // The value is `p ä"ss\" word\`: a bare quote, a backslash before a quote and a backslash at
    // the very end, together with blanks and a non-ASCII letter.
    const std::string password = "p \xC3\xA4\"ss\\\" word\\";
    run.sign(exe, cert, password);
    EXPECT_EQ(run.argv(), signtool_command(helper("fake_signtool"), cert, password, exe));
    // The CRLF endings are gone from the logged lines, and an empty line parts signtool's output
    // from the verdict.
    EXPECT_EQ(run.lines, (std::vector<std::string>{
                             "Running signtool...", "Done Adding Additional Store",
                             "Successfully signed", "", "SUCCESS: File signed successfully."}));
    for (const std::string& line : run.lines)
        EXPECT_EQ(line.find(password), std::string::npos);
}

TEST(SigningRunOnWindows, ReportsWhatSigntoolSaidAndHowItEnded) {
    struct Case {
        const char* name;
        std::string out, err;
        // Unsigned, so that 0xC0000005 is reported as 3221225477 and not as the negative
        // -1073741819.
        unsigned long code;
        std::vector<std::string> expected; // after "Running signtool..."
    };
    // The first case has text on stderr alone, which must still reach the log; the second prints
    // nothing, leaving just the empty line and the verdict.
    const std::vector<Case> cases = {
        {"stderr only, then a failure",
         "",
         "SignTool Error: No certificates were found.\r\n",
         1,
         {"SignTool Error: No certificates were found.", "",
          "FAILED: signtool exited with code 1."}},
        {"an access violation, unsigned",
         "",
         "",
         0xC0000005ul,
         {"", "FAILED: signtool exited with code 3221225477."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SigntoolRun run(c.out, c.err, c.code);
        const std::string exe = run.folder.at("a.exe");
        const std::string cert = run.folder.at("c.pfx");
        make_file(exe);
        make_file(cert);
        run.sign(exe, cert, "");
        // Stops here on an empty log, where `front()` and `begin() + 1` below would be undefined.
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.front(), "Running signtool...");
        EXPECT_EQ(std::vector<std::string>(run.lines.begin() + 1, run.lines.end()), c.expected);
        const std::vector<std::string> argv = run.argv();
        // An empty password leaves the `/p` option out altogether instead of passing it with an
        // empty value.
        EXPECT_EQ(std::count(argv.begin(), argv.end(), "/p"), 0);
    }
}
