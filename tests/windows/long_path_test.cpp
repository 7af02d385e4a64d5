// Folders and programs past MAX_PATH: a child works in the folder asked for, by its short
// (8.3) name, and where there is none nothing runs; a build in such a folder writes there, hands
// its executable on and a signing run gives signtool that path as it is.

#include "build_events.hpp"
#include "signing_run_support.hpp"
#include "support.hpp"

#include "build/core/build_run.hpp"
#include "platform/path_limit.hpp"
#include "platform/refused_run.hpp"
#include "platform/temp_file.hpp"
#include "platform/text_decode.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::platform;
using vantrel::testing_windows::BuildEvents;
using vantrel::testing_windows::helper;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::read_all;
using vantrel::testing_windows::ScratchFolder;
using vantrel::testing_windows::SigntoolRun;

namespace {

/// `base` with `part` appended as folder after folder until the path is over `length`
/// characters, the folders made.
std::string nested_folder(const std::string& base, const std::string& part, std::size_t length) {
    std::string folder = base;
    for (int i = 0; widen(folder).size() <= length; ++i)
        folder += "\\" + part + std::to_string(i);
    std::filesystem::create_directories(to_path(folder));
    return folder;
}

/// Blanks and letters outside ASCII: names that have no 8.3 form of their own.
constexpr const char* long_part = "dossier d\xc3\xa9t\xc3\xa9 \xe6\x97\xa5\xe6\x9c\xac ";
/// Names that are 8.3 names already: a path of them has no shorter form.
constexpr const char* short_part = "abcdef";

bool same_file(const std::string& a, const std::string& b) {
    std::error_code ec;
    return std::filesystem::equivalent(to_path(a), to_path(b), ec);
}

} // namespace

TEST(LongFolder, AChildRunsInTheFolderAskedForByItsShortName) {
    ScratchFolder scratch("vantrel-long");
    const std::string folder = nested_folder(scratch.path(), long_part, 300);
    const std::string working = child_working_folder(folder);
    EXPECT_LT(widen(working).size(), static_cast<std::size_t>(MAX_PATH - 1)) << working;
    EXPECT_TRUE(same_file(working, folder)) << working;

    ChildProcess child = ChildProcess::start({helper("writer"), "cwd"}, folder);
    const std::string reported = read_all(child);
    EXPECT_EQ(child.wait(), 0u);
    EXPECT_TRUE(same_file(reported, folder)) << reported;

    // A program in such a folder is found on PATH by its own path.
    const std::string program = folder + "\\writer.exe";
    ASSERT_TRUE(CopyFileW(widen(helper("writer")).c_str(), widen(program).c_str(), TRUE));
    EXPECT_EQ(find_on_path("writer", folder, ';', executable_extensions()), program);
    // Started by a short name of at most MAX_PATH characters. (wine 8 starts no program by a
    // short name it made up, ERROR_INVALID_NAME, nor by a longer path: what Windows does with
    // it cannot be shown here.)
    const std::string startable = child_program(program);
    EXPECT_LT(widen(startable).size(), static_cast<std::size_t>(MAX_PATH)) << startable;
    EXPECT_TRUE(same_file(startable, program)) << startable;
}

// Where the long path has no shorter name, nothing runs, and the reason is said in words a
// person can act on; never does a child start in another folder.
TEST(LongFolder, WithoutAShortNameNothingRunsAndTheReasonIsSaid) {
    ScratchFolder scratch("vantrel-long");
    const std::string folder = nested_folder(scratch.path(), short_part, 300);
    EXPECT_FALSE(path_within(folder, MAX_PATH));
    try {
        ChildProcess::start({helper("writer"), "out=ran"}, folder);
        ADD_FAILURE() << "started in a folder Windows cannot work in";
    } catch (const RefusedRun& e) {
        const std::string what = e.what();
        EXPECT_EQ(what.rfind("Cannot run anything in the folder " + folder + ": ", 0), 0u) << what;
        EXPECT_NE(what.find("shorter path"), std::string::npos) << what;
    }
    const std::string program = folder + "\\writer.exe";
    ASSERT_TRUE(CopyFileW(widen(helper("writer")).c_str(), widen(program).c_str(), TRUE));
    EXPECT_THROW(ChildProcess::start({program, "out=ran"}, {}), RefusedRun);

    // A build there is refused in one line, the bar left alone.
    make_file(folder + "\\app.py", "print(1)\n");
    BuildEvents r;
    build::run_build(
        {folder + "\\app.py", "", {}},
        {{"Windows", default_text_encoding()}, [](const auto&) { return helper("fake_python"); }},
        r.report());
    ASSERT_EQ(r.events.size(), 1u) << ::testing::PrintToString(r.events);
    EXPECT_EQ(r.events[0].rfind("log:ERROR: Cannot run anything in the folder " + folder, 0), 0u)
        << r.events[0];
    EXPECT_FALSE(path_exists(folder + "\\dist"));
}

// The whole way a person takes: a script in a folder of over 300 characters is built there,
// its executable is handed on by its own path, and signtool is given that path exactly.
TEST(LongFolder, ABuildThereWritesThereAndItsExecutableIsSignedByItsPath) {
    ScratchFolder scratch("vantrel-long");
    const std::string folder = nested_folder(scratch.path(), long_part, 300);
    const std::string script = folder + "\\hello world \xc3\xa9.py";
    make_file(script, "print(1)\n");
    BuildEvents r;
    build::run_build(
        {script, "", {}},
        {{"Windows", default_text_encoding()}, [](const auto&) { return helper("fake_python"); }},
        r.report());
    const std::string exe = folder + "\\dist\\hello world \xc3\xa9.exe";
    EXPECT_TRUE(is_regular_file(exe)) << ::testing::PrintToString(r.events);
    const auto handed = std::find(r.events.begin(), r.events.end(), "exe:" + exe);
    EXPECT_NE(handed, r.events.end()) << ::testing::PrintToString(r.events);
    EXPECT_EQ(r.events.back(), "log:Check: " + folder + "\\dist");

    SigntoolRun run("Done Adding Additional Store\r\n", "", 0);
    const std::string cert = run.folder.at("cert.pfx");
    make_file(cert);
    run.sign(exe, cert, "");
    ASSERT_FALSE(run.argv().empty()) << ::testing::PrintToString(run.lines);
    EXPECT_EQ(run.argv().back(), exe);
    EXPECT_EQ(run.lines.back(), "SUCCESS: File signed successfully.");
}

// The temporary .pfx is handed to signtool: its path stays within MAX_PATH, in the temporary
// folder asked for, by the folder's short name where the whole would be longer; where there is
// none, the signing is refused in words that say what to do.
TEST(LongTempFolder, ATemporaryFileGoesInTheFolderAskedForByAPathWithinMaxPath) {
    ScratchFolder scratch("vantrel-tmp");
    const std::string named = nested_folder(scratch.path(), long_part, 240);
    ASSERT_LT(widen(named).size(), static_cast<std::size_t>(MAX_PATH) - 1);
    {
        vantrel::testing_windows::ScopedVariable tmp(L"TMP", named);
        TempFile file = TempFile::create(".pfx");
        file.close();
        EXPECT_LT(widen(file.path()).size(), static_cast<std::size_t>(MAX_PATH)) << file.path();
        EXPECT_TRUE(same_file(from_path(to_path(file.path()).parent_path()), named)) << file.path();
        remove_file(file.path());
    }

    // No short name: nothing is made.
    {
        vantrel::testing_windows::ScopedVariable tmp(
            L"TMP", nested_folder(scratch.path(), short_part, 250));
        try {
            TempFile::create(".pfx");
            ADD_FAILURE() << "made a file whose path is too long for signtool";
        } catch (const RefusedRun& e) {
            EXPECT_NE(std::string(e.what()).find("Set the TMP environment variable"),
                      std::string::npos)
                << e.what();
        }
    }
    // A TMP of MAX_PATH characters or more: Windows' GetTempPathW gives it, wine's refuses it.
    // Either the file is made within MAX_PATH in that folder or the same words say why not.
    const std::string longer = nested_folder(scratch.path(), long_part, 300);
    vantrel::testing_windows::ScopedVariable tmp(L"TMP", longer);
    try {
        TempFile file = TempFile::create(".pfx");
        file.close();
        remove_file(file.path());
        EXPECT_LT(widen(file.path()).size(), static_cast<std::size_t>(MAX_PATH));
        EXPECT_TRUE(same_file(from_path(to_path(file.path()).parent_path()), longer));
    } catch (const RefusedRun& e) {
        EXPECT_NE(std::string(e.what()).find("Set the TMP environment variable"), std::string::npos)
            << e.what();
    }
}
