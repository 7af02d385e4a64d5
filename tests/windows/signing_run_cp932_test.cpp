// ctest-environment: LC_ALL=ja_JP.UTF-8
// signtool's output decoded strictly in the ANSI code page, here 932 (see cp932_test.cpp): text
// in it reads right, and a byte sequence invalid in it ends the run with FATAL ERROR.

#include "signing_run_support.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::signing;
using namespace vantrel::testing_windows;

TEST(SigningRunInCodePage932, DecodesOutputStrictlyInTheAnsiCodePage) {
    ASSERT_EQ(GetACP(), 932u);
    struct Case {
        const char* name;
        std::string out;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"Shift JIS text",
         "\x93\xfa\x96\x7b\x8c\xea\r\n",
         {"Running signtool...", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e", "",
          "SUCCESS: File signed successfully."}},
        {"a lead byte with nothing after it", "bad \x81\r\n", {"Running signtool..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SigntoolRun run(c.out, "", 0);
        const std::string exe = run.folder.at("a.exe");
        const std::string cert = run.folder.at("c.pfx");
        make_file(exe);
        make_file(cert);
        run.sign(exe, cert, "");
        if (c.expected.size() > 1) {
            EXPECT_EQ(run.lines, c.expected);
        } else {
            ASSERT_EQ(run.lines.size(), 2u);
            EXPECT_EQ(run.lines[0], c.expected[0]);
            EXPECT_EQ(run.lines[1].rfind("FATAL ERROR: ", 0), 0u) << run.lines[1];
        }
    }
}
