/*
 * Checks what the host functions report on Linux, comparing the executable's folder with
 * /proc/self/exe by file identity rather than by spelling.
 */
#include "platform/host.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using namespace vantrel::platform;

TEST(Host, DescribesThisMachine) {
    EXPECT_EQ(host_system_name(), "Linux");

    std::string folder = executable_folder();
    EXPECT_TRUE(fs::path(folder).is_absolute()) << folder;
    EXPECT_TRUE(fs::equivalent(folder, fs::read_symlink("/proc/self/exe").parent_path()));
    EXPECT_EQ(declare_dpi_awareness(), "");
}

TEST(Host, TakesTheHomeFolderFromHomeOrElseThePasswordEntry) {
    std::string saved = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/somewhere/else", 1);
    EXPECT_EQ(home_folder(), "/somewhere/else");
    unsetenv("HOME");
    // Read while HOME is unset, then HOME is put back before the checks, so a failure here does
    // not disturb later tests.
    std::string from_passwd = home_folder();
    setenv("HOME", saved.c_str(), 1);
    EXPECT_FALSE(from_passwd.empty());
    EXPECT_TRUE(fs::is_directory(from_passwd)) << from_passwd;
}
