#include "app/host_config.hpp"
#include "build/python_finder.hpp"
#include "platform/search_path.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;
using namespace vantrel::build;

class PythonFinder : public ::testing::Test {
  protected:
    fs::path file(const fs::path& relative, bool executable = true) {
        return tree.file(relative, "#!/bin/sh\n",
                         executable ? fs::perms::owner_all : fs::perms::owner_read);
    }
    PythonSearch search() {
        PythonSearch s;
        s.path_separator = ':';
        s.home = (root / "home").string();
        return s;
    }

    vantrel::testing::TempTree tree{"pyfind"};
    const fs::path& root = tree.root();
};

TEST_F(PythonFinder, SearchPathComesFirstPythonBeforePython3) {
    file("bin1/python3");
    file("bin2/python");
    file("C/Python312/python.exe");
    PythonSearch s = search();
    s.path_value = (root / "bin1").string() + ":" + (root / "bin2").string();
    s.patterns = {(root / "C/Python3*/python.exe").string()};
    const auto candidates = python_candidates(s);
    ASSERT_EQ(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], (root / "bin2/python").string());
    EXPECT_EQ(candidates[1], (root / "bin1/python3").string());
    EXPECT_EQ(find_python(s), (root / "bin2/python").string());
}

TEST_F(PythonFinder, PatternsSortDescendingAsPlainStrings) {
    // "Python39" > "Python312" > "Python311" as strings: the order users of old installs get.
    file("C/Python311/python.exe");
    file("C/Python312/python.exe");
    file("C/Python39/python.exe");
    file("home/Programs/Python310/python.exe");
    PythonSearch s = search();
    s.patterns = {(root / "C/Python3*/python.exe").string(), "~/Programs/Python3*/python.exe"};
    const std::vector<std::string> expected = {
        (root / "C/Python39/python.exe").string(), (root / "C/Python312/python.exe").string(),
        (root / "C/Python311/python.exe").string(),
        (root / "home/Programs/Python310/python.exe").string()};
    EXPECT_EQ(python_candidates(s), expected);
}

TEST_F(PythonFinder, AFolderNamedLikeTheInterpreterDoesNotCount) {
    fs::create_directories(root / "C/Python39/python.exe");
    file("C/Python38/python.exe");
    PythonSearch s = search();
    s.patterns = {(root / "C/Python3*/python.exe").string()};
    EXPECT_EQ(find_python(s), (root / "C/Python38/python.exe").string());
}

TEST_F(PythonFinder, NothingFoundGivesEmpty) {
    file("bin/python", /*executable=*/false); // not executable: not a search-path hit
    PythonSearch s = search();
    s.path_value = (root / "bin").string();
    EXPECT_EQ(find_python(s), "");
}

TEST(PythonSearch, TakesTheHostsPatternsAndThisMachineHasNone) {
    const std::vector<std::string> patterns = {"/opt/python3*/bin/python3", "~/py/python"};
    EXPECT_EQ(python_search(patterns).patterns, patterns);
    const vantrel::app::HostConfig host = vantrel::app::HostConfig::current();
    EXPECT_EQ(host.system, "Linux");
    EXPECT_TRUE(host.python_patterns.empty());
    EXPECT_TRUE(host.sdk_roots.empty());
}

/// PATH as the test leaves it, put back afterwards (set, empty or unset).
class SearchPathVariable : public PythonFinder {
  protected:
    void SetUp() override {
        PythonFinder::SetUp();
        const char* path = std::getenv("PATH");
        had_path = path != nullptr;
        saved = path ? path : "";
        saved_cwd = fs::current_path();
    }
    void TearDown() override {
        fs::current_path(saved_cwd);
        if (had_path)
            ::setenv("PATH", saved.c_str(), 1);
        else
            ::unsetenv("PATH");
        PythonFinder::TearDown();
    }
    bool had_path = false;
    std::string saved;
    fs::path saved_cwd;
};

TEST_F(SearchPathVariable, UnsetPathMeansTheSystemDefaultButEmptyPathMeansNowhere) {
    using vantrel::platform::search_path_value;
    const std::string python = file("default-bin/python").string();
    file("cwd/python");
    fs::current_path(root / "cwd"); // never searched, whatever PATH says
    const std::string injected_default = (root / "default-bin").string();

    ::unsetenv("PATH");
    // The program's own search takes the system's default path, as execvp does.
    const std::string system_default = vantrel::platform::default_search_path();
    EXPECT_NE(system_default.find("/bin"), std::string::npos) << system_default;
    EXPECT_EQ(python_search({}).path_value, system_default);
    PythonSearch s = search();
    s.path_value = search_path_value(injected_default);
    EXPECT_EQ(find_python(s), python);

    ::setenv("PATH", "", 1);
    s.path_value = search_path_value(injected_default);
    EXPECT_EQ(s.path_value, "");
    EXPECT_EQ(find_python(s), "");
}
