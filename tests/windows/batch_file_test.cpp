// A batch file found on PATH (a pyenv-win python.bat shim, a signtool.cmd) runs through cmd.exe:
// every argument reaches the program it calls literally, nothing an argument holds runs as a
// command, and an argument cmd.exe cannot pass is refused before anything starts.

#include "build_events.hpp"
#include "signing_run_support.hpp"

#include "build/core/build_run.hpp"
#include "platform/win_quote.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::platform;
using vantrel::signing::signtool_command;
using namespace vantrel::testing_windows;

namespace {

/// A batch file `name` in a folder whose own name cmd.exe would misread unquoted, first on
/// PATH. It notes that it ran, then hands all its arguments (`%*`) to `target`, as a shim does.
/// A command smuggled through an argument would create `marker`.
struct BatchShim {
    ScratchFolder folder{"vantrel-batch"};
    std::string bin = folder.at("bin & %OS% !OS! ^ (1) \xC3\xA9");
    std::string ran = folder.at("ran");
    std::string marker = folder.at("marker");
    ScopedVariable path_variable;

    BatchShim(const std::string& name, const std::string& target)
        : path_variable(L"PATH", bin + ";" + search_path_value()) {
        make_file(bin + "\\" + name,
                  "@echo off\r\necho ran>\"" + ran + "\"\r\n\"" + target + "\" %*\r\n");
    }

    /// `stem` as the program's lookup finds it.
    std::string find(const std::string& stem) const {
        return find_on_path(stem, search_path_value(), ';', executable_extensions());
    }
};

/// Arguments a script name, a data path or a password may hold, each of which cmd.exe would
/// act on if it saw it outside quotes.
std::vector<std::string> hostile_arguments(const std::string& marker) {
    return {
        "a&b.py",
        "x|y",
        "caret ^ and ^^",
        "<in >out",
        "!OS! !",
        "\"",
        "say \"hi\" now",
        "\" & echo smuggled > \"" + marker + "\" & \"",
        "& echo smuggled > \"" + marker + "\"",
        "^\" & echo smuggled > \"" + marker + "\"",
        "\\\" & echo smuggled > \"" + marker + "\" & rem \\",
        "two  blanks",
        "",
        "C:\\dir with blank\\",
        "h\xC3\xA9llo w\xC3\xB6rld \xE6\x97\xA5\xE6\x9C\xAC",
        "(parenthesised), comma; semicolon=equals",
    };
}

/// Arguments with '%', which cmd.exe expands in the command line it is given.
const std::vector<std::string> percent_arguments = {
    "%PATH%", "%%", "100%", "%OS", "%OS%%OS%", "a%OS:~0,1%b", "%\"&%",
};

/// Runs argecho through cmd.exe from the line join_batch_command_line makes for it: the stage
/// of cmd.exe's reading that the quoting is for, without a batch file after it. Returns what
/// argecho printed.
/// A network share that wine serves from its prefix (dosdevices\\unc\\<server>\\<share>): a link
/// there to a local scratch folder makes `unc` (\\\\vantrel-server\\share-<pid>) name that folder.
/// ok() is false outside wine.
struct NetworkShare {
    ScratchFolder local{"vantrel-share"};
    std::string unc = "\\\\vantrel-server\\share-" + std::to_string(GetCurrentProcessId());
    std::string link;

    NetworkShare() {
        const std::string prefix = environment_value(L"WINEPREFIX");
        if (prefix.empty())
            return;
        std::string server = "Z:" + prefix + "/dosdevices/unc/vantrel-server";
        std::replace(server.begin(), server.end(), '/', '\\');
        std::filesystem::create_directories(to_path(server));
        link = server + "\\" + unc.substr(unc.rfind('\\') + 1);
        if (linux_call_under_wine(LINUX_SYMLINK, local.path(), link) != 0)
            link.clear();
    }
    ~NetworkShare() {
        if (!link.empty())
            linux_call_under_wine(LINUX_UNLINK, link, "");
    }
    NetworkShare(const NetworkShare&) = delete;
    NetworkShare& operator=(const NetworkShare&) = delete;

    bool ok() const { return !link.empty(); }
};

std::string echo_through_cmd(const std::vector<std::string>& args) {
    std::vector<std::string> argv{helper("argecho")};
    argv.insert(argv.end(), args.begin(), args.end());
    std::wstring line = widen(join_batch_command_line(argv));
    ScratchFolder folder("vantrel-cmd");
    const std::wstring out = widen(folder.at("out"));
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    UniqueWinHandle file(CreateFileW(out.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                     CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        throw_last_error("creating " + narrow(out));
    wchar_t system[MAX_PATH + 1];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH + 1);
    const std::wstring cmd = std::wstring(system, n) + L"\\cmd.exe";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = file.get();
    startup.hStdError = file.get();
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(cmd.c_str(), line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &startup, &info))
        throw_last_error("starting cmd.exe");
    CloseHandle(info.hThread);
    WaitForSingleObject(info.hProcess, INFINITE);
    CloseHandle(info.hProcess);
    file.reset();
    return read_file(folder.at("out"));
}

} // namespace

TEST(BatchFileCommandLine, CmdReadsEveryArgumentBackLiterallyAndRunsNothingElse) {
    ScratchFolder folder("vantrel-cmd-marker");
    const std::string marker = folder.at("marker");
    std::vector<std::string> args = hostile_arguments(marker);
    args.insert(args.end(), percent_arguments.begin(), percent_arguments.end());
    const std::string report = echo_through_cmd(args);
    Args expected{widen(helper("argecho"))};
    for (const std::string& arg : args)
        expected.push_back(widen(arg));
    EXPECT_EQ(parse_report(report).first, expected) << report;
    EXPECT_FALSE(path_exists(marker));
}

// wine's cmd.exe expands '%' a second time in what `%*` puts into a batch file's line (Windows
// does not), so '%' is shown to pass cmd.exe's own reading above and not through a shim here.
TEST(BatchFileOnPath, PythonShimGetsEveryArgumentLiterallyAndRunsNothingElse) {
    BatchShim shim("python.bat", helper("argecho"));
    const std::string python = shim.find("python");
    ASSERT_EQ(python, shim.bin + "\\python.bat");

    std::vector<std::string> argv{python, "-m", "PyInstaller"};
    for (const std::string& arg : hostile_arguments(shim.marker))
        argv.push_back(arg);
    ChildProcess child = ChildProcess::start(argv, shim.folder.path());
    const std::string report = read_all(child);
    EXPECT_EQ(child.wait(), 0u) << report;

    Args expected{widen(helper("argecho"))};
    for (std::size_t i = 1; i < argv.size(); ++i)
        expected.push_back(widen(argv[i]));
    EXPECT_EQ(parse_report(report).first, expected) << report;
    EXPECT_TRUE(path_exists(shim.ran));
    EXPECT_FALSE(path_exists(shim.marker));
}

TEST(BatchFileOnPath, AnArgumentCmdCannotPassIsRefusedBeforeAnythingRuns) {
    BatchShim shim("python.bat", helper("argecho"));
    const std::string python = shim.find("python");
    for (const std::string bad : {"line\nbreak", "carriage\rreturn", "ends\r\n"}) {
        EXPECT_THROW(ChildProcess::start({python, "-m", "PyInstaller", bad}, {}),
                     UnsafeBatchArgument);
        EXPECT_FALSE(path_exists(shim.ran));
    }
}

TEST(BatchFileOnPath, SigntoolShimSignsWithHostileNamesAndPassesItsExitCodeOn) {
    for (unsigned long code : {0ul, 2ul}) {
        SigntoolRun run("Successfully signed\r\n", "", code);
        BatchShim shim("signtool.cmd", helper("fake_signtool"));
        const std::string signtool = shim.find("signtool");
        ASSERT_EQ(signtool, shim.bin + "\\signtool.cmd");

        const std::string folder = run.folder.at("a&b !x! ^(1)");
        const std::string exe = folder + "\\setup&calc \xC3\xA9.exe";
        const std::string cert = folder + "\\cert;1,2=.pfx";
        make_file(exe);
        make_file(cert);
        const std::string password = "p&|<>^!\"q\" & echo smuggled > \"" + shim.marker + "\"";
        run.sign(exe, cert, password, signtool);

        const std::vector<std::string> expected = signtool_command(signtool, cert, password, exe);
        const std::vector<std::string> got = run.argv();
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(std::vector<std::string>(got.begin() + 1, got.end()),
                  std::vector<std::string>(expected.begin() + 1, expected.end()));
        EXPECT_EQ(run.lines.back(), code == 0 ? "SUCCESS: File signed successfully."
                                              : "FAILED: signtool exited with code 2.");
        EXPECT_FALSE(path_exists(shim.marker));
    }
}

TEST(BatchFileOnPath, SigntoolShimGivenAPasswordWithALineBreakLogsAnErrorAndRunsNothing) {
    SigntoolRun run("", "", 0);
    BatchShim shim("signtool.cmd", helper("fake_signtool"));
    const std::string exe = run.folder.at("app.exe");
    const std::string cert = run.folder.at("cert.pfx");
    make_file(exe);
    make_file(cert);
    run.sign(exe, cert, "secret\nrest", shim.find("signtool"));

    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), "ERROR: Cannot run the batch file " + shim.bin +
                                    "\\signtool.cmd: argument 7 holds a line break or a NUL "
                                    "character, which cmd.exe cannot pass on. Nothing was run.");
    for (const std::string& line : run.lines) {
        EXPECT_EQ(line.find("FATAL"), std::string::npos) << line;
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
    }
    EXPECT_FALSE(path_exists(shim.ran));
    EXPECT_FALSE(path_exists(run.folder.at("record\\argv")));
}

// cmd.exe cannot work in a network folder: Windows' own cmd.exe warns and runs the batch file in
// C:\\Windows, so PyInstaller would write its build there. (wine's cmd.exe does work there: what
// shows here is that nothing runs at all.) A build with such an interpreter is refused in one
// line, the bar left as it was.
TEST(BatchFileInANetworkFolder, IsRefusedInOneLineAndNothingRuns) {
    NetworkShare share;
    if (!share.ok())
        GTEST_SKIP() << "no wine prefix to serve a network share from";
    ScratchFolder tools("vantrel-shim");
    const std::string ran = tools.at("ran");
    const std::string shim = tools.at("python.bat");
    make_file(shim, "@echo off\r\necho %CD%>\"" + ran + "\"\r\n");
    make_file(share.local.at("proj\\app.py"), "print(1)\n");
    const build::BuildHost host{{"Windows", default_text_encoding()},
                                [&](const auto&) { return shim; }};

    const std::string long_form = "\\\\?\\UNC\\" + share.unc.substr(2);
    for (const std::string& folder : {share.unc + "\\proj", long_form + "\\proj"}) {
        SCOPED_TRACE(folder);
        const std::string script = folder + "\\app.py";
        ASSERT_TRUE(path_exists(script)) << "wine serves no share here";
        BuildEvents r;
        build::run_build({script, "", {}}, host, r.report());
        ASSERT_EQ(r.events.size(), 1u) << ::testing::PrintToString(r.events);
        EXPECT_EQ(r.events[0].rfind("log:ERROR: Cannot run the batch file " + shim +
                                        " in the network folder " + folder + ": ",
                                    0),
                  0u)
            << r.events[0];
        EXPECT_FALSE(path_exists(ran)) << read_file(ran);
        // Any other caller is refused the same way.
        EXPECT_THROW(ChildProcess::start({shim, "app.py"}, folder), UnsafeBatchArgument);
        EXPECT_FALSE(path_exists(ran));
    }

    // A program (.exe) works there, found on a PATH that names the share: the folder and the
    // program keep their network paths.
    std::filesystem::create_directories(to_path(share.local.at("bin")));
    ASSERT_TRUE(CopyFileW(widen(helper("argecho")).c_str(),
                          widen(share.local.at("bin\\python.exe")).c_str(), TRUE));
    const std::string python =
        find_on_path("python", share.unc + "\\bin", ';', executable_extensions());
    EXPECT_EQ(python, share.unc + "\\bin\\python.exe");
    BuildEvents program;
    build::run_build({share.unc + "\\proj\\app.py", "", {}},
                     {{"Windows", default_text_encoding()}, [&](const auto&) { return python; }},
                     program.report());
    EXPECT_EQ(program.events.back(), "log:Check: " + share.unc + "\\proj\\dist")
        << ::testing::PrintToString(program.events);

    // A local folder, also named through the long-path prefix, is where the shim runs.
    make_file(tools.at("proj\\app.py"), "print(1)\n");
    BuildEvents r;
    build::run_build({"\\\\?\\" + tools.at("proj\\app.py"), "", {}}, host, r.report());
    ASSERT_TRUE(path_exists(ran)) << ::testing::PrintToString(r.events);
    std::string where = read_file(ran);
    while (!where.empty() && (where.back() == '\n' || where.back() == '\r' || where.back() == ' '))
        where.pop_back();
    EXPECT_EQ(file_name_key(where), file_name_key(tools.at("proj")));
}
