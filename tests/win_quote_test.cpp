/*
 * Checks how an argument list becomes a Windows command line, by one rule for ordinary programs
 * and another for batch files, which run through cmd.exe. For programs, tables give the expected
 * text, and a small parser turns that text back into arguments, so the tables are checked as well
 * as the functions. For batch files the text is compared alone, along with the cases that must be
 * refused and what the error may reveal. The last tests cover the working folder and the check
 * that applies the batch rules only when the command is a batch file.
 */
#include "platform/win_quote.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using vantrel::platform::batch_working_folder;
using vantrel::platform::check_windows_command;
using vantrel::platform::is_batch_file;
using vantrel::platform::join_batch_command_line;
using vantrel::platform::join_windows_command_line;
using vantrel::platform::quote_batch_arg;
using vantrel::platform::quote_windows_arg;
using vantrel::platform::UnsafeBatchArgument;

namespace {

/// The C runtime's parser (and CommandLineToArgvW's) for the arguments after the program
/// name, as Microsoft documents it ("Parsing C++ command-line arguments"); the Windows tests
/// check the real one.
std::vector<std::string> parse_arguments(const std::string& line) {
    // `i` only moves forward: each turn of the outer loop skips blanks, then reads one argument.
    // Trailing blanks add no argument.
    std::vector<std::string> args;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
            ++i;
        if (i == line.size())
            return args;
        std::string arg;
        bool quoted = false;
        // A blank ends the argument only outside quotes. `""` still enters this loop, switches
        // `quoted` on and off, and so yields an empty argument instead of none.
        while (i < line.size() && (quoted || (line[i] != ' ' && line[i] != '\t'))) {
            if (line[i] == '\\') {
                // Backslashes are counted as a run, because what they mean depends on the
                // character after the last one.
                std::size_t n = 0;
                while (i < line.size() && line[i] == '\\')
                    ++n, ++i;
                if (i < line.size() && line[i] == '"') {
                    // Before a quote each pair gives one backslash. Three and a quote give one
                    // backslash and a literal quote; two and a quote give one backslash, and the
                    // quote stays unread for the next turn, where it opens or closes quoting.
                    arg.append(n / 2, '\\');
                    if (n % 2 == 1) {
                        arg += '"';
                        ++i;
                    }
                } else {
                    // With no quote after the run, every backslash is literal, which is why
                    // ordinary paths need no escaping.
                    arg.append(n, '\\');
                }
            } else if (line[i] == '"') {
                // Inside quotes a doubled quote is one literal quote and quoting goes on: `"a""b"`
                // reads as a"b.
                if (quoted && i + 1 < line.size() && line[i + 1] == '"') {
                    arg += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args.push_back(arg);
    }
}

// One row of a quoting table; `name` labels a failure. The table of refused arguments leaves
// `quoted` empty and does not read it.
struct QuoteCase {
    const char* name;
    std::string arg;
    std::string quoted;
};

} // namespace

TEST(QuoteWindowsArg, QuotesOnlyWhatNeedsItAndEscapesOnlyBeforeQuotes) {
    // In `a\"b` the backslash is doubled and one more escapes the quote, which makes three. A
    // trailing backslash is doubled only when the argument gets quotes, where it would otherwise
    // escape the closing one.
    const QuoteCase cases[] = {
        {"empty", "", R"("")"},
        {"plain word", "abc", "abc"},
        {"space", "a b", R"("a b")"},
        {"tab", "a\tb", "\"a\tb\""},
        {"newline", "a\nb", "\"a\nb\""},
        {"vertical tab", "a\vb", "\"a\vb\""},
        {"embedded quote", R"(a"b)", R"("a\"b")"},
        {"lone quote", R"(")", R"("\"")"},
        {"lone backslash", R"(\)", R"(\)"},
        {"backslashes without quote stay", R"(a\\b\)", R"(a\\b\)"},
        {"backslash before quote", R"(a\"b)", R"("a\\\"b")"},
        {"two backslashes before quote", R"(a\\"b)", R"("a\\\\\"b")"},
        {"trailing backslash when quoted", R"(C:\Program Files\x\)", R"("C:\Program Files\x\\")"},
        {"two trailing backslashes when quoted", R"(a b\\)", R"("a b\\\\")"},
        {"backslash inside quoted text", R"(C:\a b\c)", R"("C:\a b\c")"},
        {"cmd metacharacters untouched", "^&|<>", "^&|<>"},
        {"percent untouched", "%PATH%", "%PATH%"},
        {"non-ascii", "h\xc3\xa9llo w\xc3\xb6rld", "\"h\xc3\xa9llo w\xc3\xb6rld\""},
    };
    for (const QuoteCase& c : cases) {
        EXPECT_EQ(quote_windows_arg(c.arg), c.quoted) << c.name;
        // This parses the table's text, not the function's result, so a wrong row shows even if
        // the function makes the same mistake.
        EXPECT_EQ(parse_arguments(c.quoted), std::vector<std::string>{c.arg}) << c.name;
    }
}

TEST(JoinWindowsCommandLine, QuotesTheProgramAsItStandsAndEachArgumentByTheRule) {
    std::vector<std::string> argv = {R"(C:\Program Files\Python311\python.exe)",
                                     "-m",
                                     "PyInstaller",
                                     R"(C:\my app\x\)",
                                     "",
                                     R"(say "hi")"};
    std::string line = join_windows_command_line(argv);
    EXPECT_EQ(
        line,
        R"("C:\Program Files\Python311\python.exe" -m PyInstaller "C:\my app\x\\" "" "say \"hi\"")");

    // The program name ends at the next quote, so everything after it parses by the rule.
    std::size_t after_program = line.find('"', 1) + 1;
    EXPECT_EQ(parse_arguments(line.substr(after_program)),
              std::vector<std::string>(argv.begin() + 1, argv.end()));

    // The program is quoted even when it has no blank, unlike an argument.
    EXPECT_EQ(join_windows_command_line({R"(C:\tools\a.exe)"}), R"("C:\tools\a.exe")");
    EXPECT_EQ(join_windows_command_line({}), "");
}

// The program name runs to the next quote and knows no escape, so `C:\a"b.exe` would end at
// `C:\a`.
TEST(JoinWindowsCommandLine, RefusesAProgramPathHoldingAQuote) {
    EXPECT_THROW(join_windows_command_line({R"(C:\a"b.exe)", "x"}), std::invalid_argument);
}

TEST(IsBatchFile, KnowsWhatWindowsRunsThroughCmd) {
    // Case is ignored and only the last extension counts: `python.bat.exe` is a program. A bare
    // `bat` has no extension, while `.cmd` is nothing but one.
    const struct {
        const char* path;
        bool batch;
    } cases[] = {
        {R"(C:\pyenv\shims\python.bat)", true},
        {R"(C:\bin\signtool.cmd)", true},
        {R"(C:\bin\SIGNTOOL.CMD)", true},
        {R"(C:\bin\python.BaT)", true},
        {R"(C:\bin\python.bat.)", true},      // Windows drops trailing dots...
        {R"(C:\bin\python.cmd . .)", true},   // ...and blanks
        {R"(\\?\C:\bin\python.bat.)", false}, // but not from a verbatim path
        {R"(\\?\C:\bin\python.bat)", true},
        {R"(C:\bin\python.exe)", false},
        {R"(C:\bin\python.bat.exe)", false},
        {R"(C:\bin\python.batch)", false},
        {R"(C:\bin\python.com)", false},
        {"bat", false},
        {".cmd", true},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_batch_file(c.path), c.batch) << c.path;
}

TEST(QuoteBatchArg, PutsEveryCmdMetacharacterInsideQuotesAndDisarmsPercent) {
    // cmd.exe expands `%cd:~,%` to nothing, so `%%cd:~,%` leaves a single percent sign and
    // `%PATH%` arrives as typed instead of as the variable's value. A quote is doubled here rather
    // than escaped with a backslash, since cmd.exe does not know that escape and would take the
    // quote as closing.
    const QuoteCase cases[] = {
        {"plain word", "abc", "abc"},
        {"characters cmd.exe leaves alone", R"(C:\x\y.py#$*+-./:?@_)", R"(C:\x\y.py#$*+-./:?@_)"},
        {"empty", "", R"("")"},
        {"blank", "a b", R"("a b")"},
        {"ampersand", "a&calc", R"("a&calc")"},
        {"pipe and redirections", "a|b<c>d", R"("a|b<c>d")"},
        {"caret", "a^b", R"("a^b")"},
        {"parentheses and comma", "f(a,b);", R"("f(a,b);")"},
        {"exclamation marks", "!x!", R"("!x!")"},
        {"percent variable", "%PATH%", R"("%%cd:~,%PATH%%cd:~,%")"},
        {"doubled percent", "%%", R"("%%cd:~,%%%cd:~,%")"},
        {"quote doubled", R"(a"b)", R"("a""b")"},
        {"quote closing early then ampersand", R"(" & calc & ")", R"(""" & calc & """)"},
        {"backslashes doubled before a quote", R"(a\"b)", R"("a\\""b")"},
        {"trailing backslash quoted and doubled", R"(C:\dir\)", R"("C:\dir\\")"},
        {"inner backslashes literal", R"(a b\c)", R"("a b\c")"},
        {"tab", "a\tb", "\"a\tb\""},
        {"non-ascii", "h\xc3\xa9llo", "\"h\xc3\xa9llo\""},
    };
    for (const QuoteCase& c : cases)
        EXPECT_EQ(quote_batch_arg(c.arg, 1), c.quoted) << c.name;
}

TEST(QuoteBatchArg, RefusesWhatCmdCannotPassNamingOnlyThePosition) {
    // The NUL row gives its length, 6 + 1 + 4 = 11, because a plain literal would stop at the NUL
    // and leave only `secret`.
    const QuoteCase cases[] = {
        {"line feed", "secret\nmore", ""},
        {"carriage return", "secret\rmore", ""},
        {"nul", std::string("secret\0more", 11), ""},
        {"line feed alone", "\n", ""},
    };
    for (const QuoteCase& c : cases) {
        try {
            quote_batch_arg(c.arg, 7);
            ADD_FAILURE() << c.name << ": not refused";
        } catch (const UnsafeBatchArgument& e) {
            EXPECT_NE(std::string(e.what()).find("argument 7"), std::string::npos) << c.name;
            // The argument may be a password, so the message must give its position and none of
            // its text.
            EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos) << c.name;
        }
    }
}

TEST(JoinBatchCommandLine, RunsTheQuotedScriptInsideOneMorePairOfQuotesForSlashC) {
    // After /c, cmd.exe strips the first and last quote of such a line, so the outer pair goes and
    // the script keeps its own. /e:ON turns on the extensions that `%cd:~,%` needs, /v:OFF leaves
    // exclamation marks alone, and /d skips AutoRun commands. The three quotes at the end are the
    // empty argument and the outer closing quote.
    EXPECT_EQ(
        join_batch_command_line({R"(C:\a&b %OS%\python.bat)", "-m", "a&b.py", ""}),
        R"(cmd.exe /e:ON /v:OFF /d /c ""C:\a&b %%cd:~,%OS%%cd:~,%\python.bat" -m "a&b.py" """)");
    EXPECT_EQ(join_batch_command_line({R"(C:\x.cmd)"}),
              R"(cmd.exe /e:ON /v:OFF /d /c ""C:\x.cmd"")");
}

TEST(JoinBatchCommandLine, RefusesAnUnpassableArgumentOrScriptPath) {
    // The last three rows are script paths. `C:\dir\` is refused as a script, although the same
    // text is accepted as an argument with its last backslash doubled.
    const std::vector<std::vector<std::string>> refused = {
        {R"(C:\x.bat)", "ok", "line\nbreak"},
        {R"(C:\x.bat)", "carriage\rreturn"},
        {R"(C:\a"b.bat)"},
        {"C:\\a\nb.bat"},
        {R"(C:\dir\)"},
    };
    // In each row the last element is the one at fault, so it serves as the label.
    for (const auto& argv : refused)
        EXPECT_THROW(join_batch_command_line(argv), UnsafeBatchArgument) << argv.back();
    try {
        join_batch_command_line({R"(C:\x.bat)", "ok", "pass\nword"});
        ADD_FAILURE() << "not refused";
    } catch (const UnsafeBatchArgument& e) {
        // Positions count from the script as 0, so `pass\nword` is argument 2. The message shows
        // the script's path but not the argument.
        EXPECT_EQ(std::string(e.what()),
                  R"(Cannot run the batch file C:\x.bat: argument 2 holds a line break or a NUL )"
                  "character, which cmd.exe cannot pass on. Nothing was run.");
    }
}

// cmd.exe works only in a folder that begins with a drive letter; given another, it warns and
// runs the batch file in C:\Windows, where PyInstaller would then write its build.
TEST(BatchWorkingFolder, KeepsADriveFolderAndRefusesANetworkOne) {
    struct Case {
        const char* name;
        std::string folder;
        std::string given; ///< what cmd.exe gets; "" when refused as a network folder
    };
    // The prefixes are removed because cmd.exe needs the drive letter first. `\\?\C:` becomes
    // `C:\` with a backslash, since a bare `C:` means the current folder of that drive, not its
    // root.
    const Case cases[] = {
        {"drive folder", R"(C:\proj)", R"(C:\proj)"},
        {"drive with forward slashes", "d:/proj/x", "d:/proj/x"},
        {"our own folder", "", ""},
        {"long-path prefix before a drive", R"(\\?\C:\proj)", R"(C:\proj)"},
        {"device prefix before a drive", R"(\\.\c:\proj)", R"(c:\proj)"},
        {"long-path prefix before a drive's root", R"(\\?\C:)", R"(C:\)"},
        {"share", R"(\\server\share\proj)", ""},
        {"share with forward slashes", "//server/share/proj", ""},
        {"share through the long-path prefix", R"(\\?\UNC\server\share\proj)", ""},
        {"share through the long-path prefix, lower case", R"(\\?\unc\server\share)", ""},
        {"share through the device prefix", R"(\\.\UNC\server\share)", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty `given` means refusal only when a folder was asked for. The row with both empty
        // is our own folder, which must come back unchanged.
        if (!c.given.empty() || c.folder.empty()) {
            EXPECT_EQ(batch_working_folder(R"(C:\py\python.bat)", c.folder), c.given);
            continue;
        }
        try {
            batch_working_folder(R"(C:\py\python.bat)", c.folder);
            ADD_FAILURE() << "not refused";
        } catch (const UnsafeBatchArgument& e) {
            const std::string what = e.what();
            // rfind from position 0 finds the text only at the very start, so this tests a prefix.
            // The folder must appear as the caller wrote it, prefix included.
            EXPECT_EQ(what.rfind(R"(Cannot run the batch file C:\py\python.bat in the network )"
                                 "folder " +
                                     c.folder + ": ",
                                 0),
                      0u)
                << what;
            EXPECT_NE(what.find("Map the network share to a drive letter"), std::string::npos);
            EXPECT_TRUE(what.ends_with("Nothing was run.")) << what;
        }
    }
    // A volume named by its GUID has no drive letter either, and is no network folder.
    try {
        batch_working_folder(R"(C:\x.cmd)",
                             R"(\\?\Volume{0b1e3c2a-0000-0000-0000-100000000000}\p)");
        ADD_FAILURE() << "not refused";
    } catch (const UnsafeBatchArgument& e) {
        // Advice about mapping a share would mislead here, so the test looks for the drive letter
        // rule instead.
        EXPECT_NE(std::string(e.what()).find("begins with a drive letter"), std::string::npos)
            << e.what();
    }
}

TEST(CheckWindowsCommand, RefusesOnlyWhatABatchFileCannotBeGiven) {
    const std::string share = R"(\\server\share\proj)";
    // A program (.exe) works in a network folder and takes any argument CreateProcessW can pass.
    EXPECT_NO_THROW(check_windows_command({R"(C:\py\python.exe)", "a\nb"}, share));
    // An empty command names no batch file, so even a network folder passes.
    EXPECT_NO_THROW(check_windows_command({}, share));
    EXPECT_NO_THROW(check_windows_command({R"(C:\py\python.bat)", "app.py"}, R"(C:\proj)"));
    EXPECT_THROW(check_windows_command({R"(C:\py\python.bat)", "app.py"}, share),
                 UnsafeBatchArgument);
    // Upper case and a trailing dot and blank still make a batch file, so the check has to
    // recognise it as is_batch_file does.
    EXPECT_THROW(check_windows_command({R"(C:\py\python.CMD. )", "app.py"}, share),
                 UnsafeBatchArgument);
    // The folder is on a drive here, so only the line break can be the cause.
    EXPECT_THROW(check_windows_command({R"(C:\py\python.bat)", "a\nb.py"}, R"(C:\proj)"),
                 UnsafeBatchArgument);
}
