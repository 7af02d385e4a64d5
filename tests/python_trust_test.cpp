// An interpreter found in an install folder (not on PATH) is run only when nobody but the user
// and the machine's own accounts may change it or its folder; the permissions are posed as
// values, as Windows would report them.

#include "build/core/build_run.hpp"
#include "build/core/python_finder.hpp"
#include "log_lines.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace vantrel::build;
using vantrel::platform::AccessEntry;
using vantrel::platform::FileSecurity;

namespace {

// The user the searches run as; the search gets it as `current_user`, so rights held by this id do
// not count against a file.
const std::string ME = "S-1-5-21-1-2-3-1001";
const std::string ADMINS = "S-1-5-32-544";
const std::string USERS = "S-1-5-32-545";
const std::string AUTHENTICATED = "S-1-5-11";
constexpr std::uint32_t FULL = 0x001F01FF;
// MODIFY holds the bits 0x00010116 that READ_EXECUTE lacks. Giving USERS the one mask or the other
// decides below whether a Python is skipped or taken.
constexpr std::uint32_t MODIFY = 0x001301BF;
constexpr std::uint32_t READ_EXECUTE = 0x001200A9;

// USERS has an entry here too, but for reading and running only, which shows that access by others
// does not by itself rule a file out.
const FileSecurity ADMIN_ONLY{ADMINS, {{{ADMINS, FULL}, {USERS, READ_EXECUTE}}}};
const FileSecurity MINE{ME, {{{ADMINS, FULL}, {ME, FULL}}}};
// Differs from ADMIN_ONLY only in the mask given to USERS.
const FileSecurity USERS_MODIFY{ADMINS, {{{ADMINS, FULL}, {USERS, MODIFY}}}};
const FileSecurity AUTHENTICATED_MODIFY{ADMINS, {{{ADMINS, FULL}, {AUTHENTICATED, MODIFY}}}};

// Fixture whose searches read made-up permissions and keep two records: `read` for the paths asked
// about and `lines` for what was logged. A test can therefore check both the choice and how it was
// reached.
class PythonTrust : public ::testing::Test {
  protected:
    std::string file(const std::string& relative) {
        return tree.file(relative, "#!/bin/sh\n", fs::perms::owner_all);
    }
    /// A search over the python.org folders, reading `security` (path -> its permissions;
    /// a path it lacks cannot be read). Every path read is recorded in `read`.
    PythonSearch search(std::map<std::string, FileSecurity> security) {
        // PATH stays empty unless a test sets it, so the candidates come from the patterns alone,
        // in the order C, PF, home.
        PythonSearch s;
        s.path_separator = ':';
        s.home = tree.at("home");
        s.patterns = {tree.at("C/Python3*/python.exe"), tree.at("PF/Python3*/python.exe"),
                      "~/Programs/Python3*/python.exe"};
        // No path is an alias here, so a skip can only come from the permissions.
        s.alias_target = [](const std::string&) { return std::nullopt; };
        s.current_user = ME;
        // Owns its table but captures `this` to record reads, so the search must not outlive the
        // fixture.
        s.read_security = [this, security = std::move(security)](const std::string& path,
                                                                 std::string& error) {
            // Recorded before the lookup, so a read that fails is counted as well.
            read.push_back(path);
            const auto found = security.find(path);
            if (found == security.end()) {
                // This text is expected again, in brackets, in the line logged for the skipped
                // file.
                error = "Access is denied";
                return std::optional<FileSecurity>();
            }
            return std::optional(found->second);
        };
        return s;
    }
    // The key under which a test stores the permissions of the folder around an interpreter; file
    // and folder are looked up separately.
    std::string folder_of(const std::string& path) { return fs::path(path).parent_path().string(); }

    vantrel::testing::TempTree tree{"pytrust"};
    std::vector<std::string> read;
    std::vector<std::string> lines;
    // Passed to find_python and run_build as their log. The text goes through append_log_lines, so
    // the tests compare entries in `lines` rather than raw chunks of output.
    std::function<void(const std::string&)> log = [this](const std::string& text) {
        vantrel::testing::append_log_lines(lines, text);
    };
};

// The common ending of the "Skipped" lines, directly after the reason; hence the leading full
// stop.
const char* const ADVICE = ". Put a Python you trust on PATH to have it used.";

} // namespace

TEST_F(PythonTrust, PassesOverWhatAnotherUserMayChangeAndSaysWhy) {
    const std::string planted = file("C/Python3_x/python.exe");
    const std::string replaced = file("C/Python39/python.exe");
    const std::string unreadable = file("PF/Python313/python.exe");
    const std::string admin = file("PF/Python312/python.exe");
    // Listed after the one that is taken and absent from the table. Had the search gone on to it,
    // a further "cannot be read" line would appear, so the exact list of lines also proves that
    // the search stops at the first acceptable Python.
    file("home/Programs/Python311/python.exe");
    // Each skipped file fails in one way only: planted by its folder, replaced by itself, and
    // unreadable by having no entry of its own although its folder is fine.
    const PythonSearch s = search({
        {planted, ADMIN_ONLY}, // the file was made fine, but in a folder anyone may fill
        {folder_of(planted), AUTHENTICATED_MODIFY},
        {replaced, USERS_MODIFY},
        {folder_of(replaced), ADMIN_ONLY},
        {folder_of(unreadable), ADMIN_ONLY},
        {admin, ADMIN_ONLY},
        {folder_of(admin), ADMIN_ONLY},
    });
    // The order tried is Python3_x and Python39 from C, then Python313 and Python312 from PF, so
    // three are skipped before this one.
    EXPECT_EQ(find_python(s, log), admin);
    // C/Python3_x sorts before C/Python39 ('_' > '9'), as the search has always done.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Skipped " + planted +
                             ": NT AUTHORITY\\Authenticated Users can change its folder, so "
                             "another user could run code through it" +
                             ADVICE,
                         "Skipped " + replaced +
                             ": BUILTIN\\Users can change it, so another user could run code "
                             "through it" +
                             ADVICE,
                         "Skipped " + unreadable +
                             ": its permissions cannot be read (Access is denied)" + ADVICE,
                     }));
}

TEST_F(PythonTrust, TakesTheUsersOwnInstallAndNeverAsksAboutThePath) {
    const std::string on_path = file("bin/python");
    const std::string planted = file("C/Python3_x/python.exe");
    const std::string own = file("home/Programs/Python312/python.exe");
    PythonSearch s = search({{planted, ADMIN_ONLY},
                             {folder_of(planted), AUTHENTICATED_MODIFY},
                             {own, MINE},
                             {folder_of(own), MINE}});
    s.path_value = tree.at("bin");
    EXPECT_EQ(find_python(s, log), on_path) << "a Python on PATH is the user's choice";
    // A PATH hit is taken without a single permission being read, and the planted file, which
    // would have caused a log line, is never examined.
    EXPECT_TRUE(read.empty()) << ::testing::PrintToString(read);
    EXPECT_TRUE(lines.empty());

    // The same search without PATH now goes through the patterns: the planted Python is skipped
    // with one line, then the user's own is taken. The first call logged nothing, so that line is
    // the only one.
    s.path_value = "";
    EXPECT_EQ(find_python(s, log), own);
    EXPECT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
}

// Runs a whole build to show that the reasons for skipping reach the build's log ahead of its own
// error. The script really exists, so the missing interpreter is what ends the build.
TEST_F(PythonTrust, WithNothingTrustedTheBuildEndsWithTheUsualTwoLines) {
    const std::string script = tree.file("proj/app.py", "print(1)\n");
    const std::string planted = file("C/Python39/python.exe");
    const PythonSearch s = search({{planted, USERS_MODIFY}, {folder_of(planted), ADMIN_ONLY}});
    // The finder is handed the build's own line reporter, which is how the "Skipped" line and the
    // two closing lines end up in one list and in this order. It captures `s` by reference, which
    // lives until run_build has returned.
    const BuildHost host{{"Windows", "UTF-8"},
                         [&](const auto& report_line) { return find_python(s, report_line); }};
    run_build({script, "", {}}, host,
              {log, [](double, const std::string&) {}, [] {}, [](const std::string&) {}});
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "Skipped " + planted +
                             ": BUILTIN\\Users can change it, so another user could run code "
                             "through it" +
                             ADVICE,
                         "ERROR: Could not locate a Python interpreter.",
                         "Make sure Python is installed and on your PATH.",
                     }));
}

TEST(PythonSearchTrust, IsCheckedOnlyWhereTheSystemKeepsAccessLists) {
    // This host keeps none: the real search leaves the check out rather than refuse everything.
    const PythonSearch s = python_search({});
    // An empty function means there is no check to make, so distrust_reason gives the empty
    // string, its answer for "no objection", without needing the file to exist.
    EXPECT_FALSE(s.read_security);
    EXPECT_EQ(distrust_reason("/usr/bin/python3", s), "");
}
