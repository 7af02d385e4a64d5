/*
 * Checks glob_paths against real files and folders built in a temporary tree by the fixture, whose
 * file() and at() give the full paths that patterns and expected results are made from. A star
 * matches within one path component, a pattern without one is an existence check, and folders that
 * cannot be read are passed over. The last test looks from a forked child, which reports through
 * its exit status.
 */
#include "platform/glob_paths.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace vantrel::platform;

namespace {

using GlobPaths = vantrel::testing::ScriptTreeTest;

// Folder listings come in no fixed order, so results are sorted before they are compared.
std::vector<std::string> sorted(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace

TEST_F(GlobPaths, ExpandsStarsWithinOneComponentOnly) {
    std::string p39 = file("C/Python39/python.exe");
    std::string p312 = file("C/Python312/python.exe");
    folder("C/Python3x");                 // no python.exe inside
    file("C/Python27/python.exe");        // does not match Python3*
    folder("C/Python313/python.exe");     // a folder: globbing does not care
    file("C/Nested/Python38/python.exe"); // one level too deep
    file("C/.Python3hidden/python.exe");  // a leading dot needs a dot in the pattern

    EXPECT_EQ(sorted(glob_paths(at("C/Python3*/python.exe"))),
              sorted({p39, p312, at("C/Python313/python.exe")}));
    // Several stars in one component: Python39 fits P*3*9, while Python312 and Python313 do not
    // end in 9.
    EXPECT_EQ(sorted(glob_paths(at("C/P*3*9/python.exe"))), std::vector<std::string>{p39});
    EXPECT_EQ(glob_paths(at("C/Python3?/python.exe")), std::vector<std::string>{}) << "? is no "
                                                                                      "wildcard";
    // A star component can come before a literal one, and a final star lists the names in the
    // folder reached.
    EXPECT_EQ(sorted(glob_paths(at("C/*/Python38/*"))),
              std::vector<std::string>{at("C/Nested/Python38/python.exe")});
    EXPECT_EQ(sorted(glob_paths(at("C/.P*/python.exe"))),
              std::vector<std::string>{at("C/.Python3hidden/python.exe")});
}

TEST_F(GlobPaths, GivesALiteralPathOnlyWhenItExists) {
    std::string exe = file("x/python.exe");
    EXPECT_EQ(glob_paths(exe), std::vector<std::string>{exe});
    EXPECT_EQ(glob_paths(at("x/none.exe")), std::vector<std::string>{});
    EXPECT_EQ(glob_paths(""), std::vector<std::string>{});
}

// The pattern differs from the folder only in its capital P.
TEST_F(GlobPaths, MatchesNamesCaseSensitivelyHere) {
    file("c/python39/python.exe");
    EXPECT_EQ(glob_paths(at("c/Python3*/python.exe")), std::vector<std::string>{});
}

TEST_F(GlobPaths, SkipsFoldersItCannotReadWithoutThrowing) {
    std::string readable = file("tree/ok/python.exe");
    file("tree/locked/python.exe");
    file("tree/afile"); // a `*` through a file reads no folder either
    fs::permissions(at("tree/locked"), fs::perms::none);
    // Root reads any folder: look as an unprivileged user from a child process.
    fs::permissions(root_, fs::perms::all);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group has to be dropped first, because after setuid the process may no longer change
        // it. When the tests already run unprivileged, both calls are skipped.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
            _exit(2);
        std::vector<std::string> found;
        try {
            found = glob_paths(at("tree/*/*"));
        } catch (...) {
            // An exception must not leave this block, or the child would carry on as a second copy
            // of the test program; _exit also skips the exit handlers and buffers copied from the
            // parent.
            _exit(3);
        }
        _exit(found == std::vector<std::string>{readable} ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Access is restored before the next assertion, which could end the test early.
    fs::permissions(at("tree/locked"), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: wrong matches, 2: could not drop privileges, "
                                         "3: threw";
}
