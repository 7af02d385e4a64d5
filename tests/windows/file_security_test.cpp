// The owner and access list of real files, as GetNamedSecurityInfoW gives them, and the
// interpreter search that reads them. Wine keeps no list of its own: it makes one from the
// Unix permissions, which the tests change through Linux's chmod.

#include "app/core/host_config.hpp"
#include "build/core/python_finder.hpp"
#include "platform/file_security.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

using namespace vantrel::platform;
using vantrel::testing_windows::linux_chmod_under_wine;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::ScratchFolder;

TEST(FileSecurity, ReadsTheOwnerAndListOfWhatTheUserMade) {
    ScratchFolder folder;
    make_file(folder.at("python.exe"));
    const std::string me = current_user_sid();
    ASSERT_EQ(me.rfind("S-1-5-", 0), 0u) << me;
    for (const std::string& path : {folder.at("python.exe"), folder.path()}) {
        std::string error;
        const std::optional<FileSecurity> security = read_file_security(path, error);
        ASSERT_TRUE(security) << path << ": " << error;
        EXPECT_EQ(security->owner, me) << path;
        ASSERT_TRUE(security->dacl) << path;
        for (const AccessEntry& entry : *security->dacl)
            EXPECT_EQ(entry.sid.rfind("S-1-", 0), 0u) << path << ": " << entry.sid;
        EXPECT_EQ(untrusted_writer(*security, path == folder.path(), me), "") << path;
    }
    EXPECT_TRUE(access_lists_apply());
}

TEST(FileSecurity, SaysWhyWhenNothingCanBeRead) {
    ScratchFolder folder;
    for (const std::string& path : {folder.at("missing.exe"), folder.at("no\\such\\folder"),
                                    std::string(), std::string("\\\\?\\Z:\\x\\..\\<>")}) {
        std::string error;
        EXPECT_FALSE(read_file_security(path, error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
}

TEST(FileSecurity, AnInterpreterEveryoneMayChangeIsPassedOverWithALine) {
    ScratchFolder home;
    const std::string python = home.at("Programs\\Python312\\python.exe");
    const std::string other = home.at("Programs\\Python311\\python.exe");
    make_file(python);
    make_file(other);
    vantrel::build::PythonSearch search = vantrel::build::python_search({});
    search.path_value = "";
    search.patterns = {home.at("Programs\\Python3*\\python.exe")};
    std::vector<std::string> lines;
    const auto log = [&](const std::string& line) { lines.push_back(line); };
    EXPECT_EQ(vantrel::build::find_python(search, log), python);
    EXPECT_TRUE(lines.empty());

    // Another user may now write python.exe: what wine shows as Everyone's write access.
    ASSERT_EQ(linux_chmod_under_wine(python, 0666), 0);
    std::string error;
    const std::optional<FileSecurity> security = read_file_security(python, error);
    ASSERT_TRUE(security) << error;
    EXPECT_EQ(untrusted_writer(*security, false, current_user_sid()), "S-1-1-0");
    EXPECT_EQ(vantrel::build::find_python(search, log), other);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Skipped " + python +
                         ": Everyone can change it, so another user could run code through it. "
                         "Put a Python you trust on PATH to have it used."}));

    // And its folder, for the other one: nothing is left.
    lines.clear();
    ASSERT_EQ(linux_chmod_under_wine(home.at("Programs\\Python311"), 0777), 0);
    EXPECT_EQ(vantrel::build::find_python(search, log), "");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[1].find(": Everyone can change its folder, so"), std::string::npos) << lines[1];
}
