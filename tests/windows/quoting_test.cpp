// Arguments reach a real child process exactly: quoted by join_windows_command_line, started
// through CreateProcessW, parsed back by the child's C runtime and by CommandLineToArgvW.

#include "support.hpp"

#include "platform/win_quote.hpp"

#include <gtest/gtest.h>

using namespace vantrel::platform;
using vantrel::testing_windows::Args;
using vantrel::testing_windows::helper;
using vantrel::testing_windows::parse_report;
using vantrel::testing_windows::read_all;

namespace {

// `name` is used only to label a failed check; `value` goes to the child and, widened to UTF-16,
// is what both parsers must hand back.
struct Argument {
    const char* name;
    std::string value; // UTF-8
};

// Windows parsers take backslashes literally except in a run right before a double quote, so the
// rows vary the length of that run and what follows it. In `C:\Program Files\x\` the spaces force
// quoting, and the last backslash must be doubled or it would escape the closing quote.
const Argument tricky_arguments[] = {
    {"empty", ""},
    {"plain", "plain"},
    {"space", "two words"},
    {"leading and trailing spaces", "  padded  "},
    {"tab", "a\tb"},
    {"newline", "line\nbreak"},
    {"vertical tab", "a\vb"},
    {"embedded quotes", R"(say "hi" now)"},
    {"lone quote", R"(")"},
    {"two quotes", R"("")"},
    {"lone backslash", R"(\)"},
    {"two backslashes", R"(\\)"},
    {"trailing backslash", R"(C:\dir\)"},
    {"backslash before quote", R"(a\"b)"},
    {"two backslashes before quote", R"(a\\"b)"},
    {"three backslashes before quote", R"(a\\\"b)"},
    {"folder with spaces and trailing backslash", R"(C:\Program Files\x\)"},
    {"unc path", R"(\\server\share\file name.txt)"},
    {"percent variable", "%PATH%"},
    {"cmd metacharacters", "^&|<>()!"},
    {"quote then backslashes at end", R"(x"\\)"},
    {"non-ascii letters",
     "h\xc3\xa9llo w\xc3\xb6rld \xce\xb1\xce\xb2\xce\xb3 \xe6\x97\xa5\xe6\x9c\xac"},
    {"outside the basic plane", "\xf0\x9f\x98\x80 \xf0\x9d\x84\x9e"},
    {"option with value", "--name=My App"},
    {"dash and equals", "-"},
    {"semicolons and commas", "a;b,c"},
};

// Starts argecho with `args` and returns what the C runtime and CommandLineToArgvW each made of
// the command line, the program path being element 0 of both lists.
std::pair<Args, Args> echo(const std::vector<std::string>& args) {
    std::vector<std::string> argv{helper("argecho")};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildProcess child = ChildProcess::start(argv, {});
    // Reading to the end comes before the wait: a child blocked on writing its output would never
    // exit.
    std::string report = read_all(child);
    EXPECT_EQ(child.wait(), 0u);
    return parse_report(report);
}

} // namespace

// The empty value must come back as a second, empty element, not as a list holding the program
// path alone.
TEST(ArgumentsReachAChild, ExactlyOneAtATime) {
    for (const Argument& arg : tricky_arguments) {
        auto [crt, shell] = echo({arg.value});
        Args expected{widen(helper("argecho")), widen(arg.value)};
        EXPECT_EQ(crt, expected) << arg.name;
        EXPECT_EQ(shell, expected) << arg.name;
    }
}

// Side by side, an argument whose quoting is left open would swallow its neighbour or shift those
// after it, which a run with one argument cannot show.
TEST(ArgumentsReachAChild, ExactlyAllTogether) {
    std::vector<std::string> all;
    Args expected{widen(helper("argecho"))};
    for (const Argument& arg : tricky_arguments) {
        all.push_back(arg.value);
        expected.push_back(widen(arg.value));
    }
    auto [crt, shell] = echo(all);
    EXPECT_EQ(crt, expected);
    EXPECT_EQ(shell, expected);
}

// The program path is parsed by its own rule, in which a backslash never escapes a quote, so it
// gets a test apart from the other arguments.
TEST(ArgumentsReachAChild, FromAProgramPathWithSpacesAndNonAsciiLetters) {
    vantrel::testing_windows::ScratchFolder folder("vantrel caf\xc3\xa9 dir");
    std::string copy = folder.at("arg echo \xc3\xa9.exe");
    // Without the copy there is nothing to start, hence the assertion; TRUE makes the call fail
    // rather than overwrite a file.
    ASSERT_TRUE(CopyFileW(widen(helper("argecho")).c_str(), widen(copy).c_str(), TRUE));

    ChildProcess child = ChildProcess::start({copy, "x y"}, {});
    auto [crt, shell] = parse_report(read_all(child));
    EXPECT_EQ(child.wait(), 0u);
    Args expected{widen(copy), L"x y"};
    EXPECT_EQ(crt, expected);
    EXPECT_EQ(shell, expected);
}
