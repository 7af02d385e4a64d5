/*
 * These tests run the interpreter search against throwaway folder trees, so the result depends on
 * the files each test makes and not on the Pythons of the machine. A test first creates its files,
 * then fills a PythonSearch value with a PATH string, glob patterns and, for aliases, a lookup
 * function, and hands it to python_candidates or find_python. The first gives the ordered list,
 * the second the entry that is finally taken, or an empty string. The later tests also change PATH
 * and the working folder of the process, which their fixture puts back.
 */
#include "app/core/host_config.hpp"
#include "build/core/python_finder.hpp"
#include "platform/search_path.hpp"
#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>

namespace fs = std::filesystem;
using namespace vantrel::build;

// Base fixture: each test gets its own tree, and the derived fixtures below add aliases or a
// changed PATH to the same helpers.
class PythonFinder : public ::testing::Test {
  protected:
    // With `executable` false the file gets the owner's read bit only, so it exists but is no
    // program to a PATH search.
    fs::path file(const fs::path& relative, bool executable = true) {
        return tree.file(relative, "#!/bin/sh\n",
                         executable ? fs::perms::owner_all : fs::perms::owner_read);
    }
    // PATH, patterns and alias lookup are left for the test to fill in. The home folder lies
    // inside the tree, so a "~/" pattern cannot reach the real home of whoever runs the tests.
    PythonSearch search() {
        PythonSearch s;
        s.path_separator = ':';
        s.home = (root / "home").string();
        return s;
    }

    vantrel::testing::TempTree tree{"pyfind"};
    // Refers into `tree`, so it must stay declared after it: members are initialised in
    // declaration order.
    const fs::path& root = tree.root();
};

// The name outranks the folder order: bin1 comes first on PATH but holds only python3, so python
// from bin2 is listed before it. Pattern hits follow all PATH hits.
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

// Names compare character by character, so after "Python3" the '9' beats the '1' of 312 and 311,
// and then '2' beats '1'.
TEST_F(PythonFinder, PatternsSortDescendingAsPlainStrings) {
    // "Python39" > "Python312" > "Python311" as strings: the order users of old installs get.
    file("C/Python311/python.exe");
    file("C/Python312/python.exe");
    file("C/Python39/python.exe");
    // Sorting stays within one pattern. Over the whole list, descending order would put the home
    // path first, since 'h' is greater than 'C'; it is expected last because its pattern is last.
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
    // As a string, Python39 sorts before Python38, so this folder would be the answer if mere
    // existence were enough.
    fs::create_directories(root / "C/Python39/python.exe");
    file("C/Python38/python.exe");
    PythonSearch s = search();
    s.patterns = {(root / "C/Python3*/python.exe").string()};
    EXPECT_EQ(find_python(s), (root / "C/Python38/python.exe").string());
}

TEST_F(PythonFinder, NothingFoundGivesEmpty) {
    file("bin/python", /*executable=*/false); // not executable: not a search-path hit
    PythonSearch s = search();
    // No patterns are set, so the unusable file in bin is all there is to find.
    s.path_value = (root / "bin").string();
    EXPECT_EQ(find_python(s), "");
}

// Windows' App Execution Aliases, played by ordinary programs whose alias target the search
// is told through a table: on a machine without a Store Python, WindowsApps on PATH holds
// python and python3 aliases of the App Installer's redirector.
class PythonAliases : public PythonFinder {
  protected:
    // Both targets lie below the same WindowsApps folder, so that folder alone cannot tell the
    // redirector from a real Python.
    const std::string redirector =
        "C:\\Program Files\\WindowsApps\\Microsoft.DesktopAppInstaller_1.21.3482.0_x64__"
        "8wekyb3d8bbwe\\AppInstallerPythonRedirector.exe";
    const std::string store_python =
        "C:\\Program Files\\WindowsApps\\PythonSoftwareFoundation.Python.3.12_3.12.2800.0_x64__"
        "qbz5n2kfra8p0\\python.exe";

    /// The search of a user with WindowsApps on PATH and a python.org install for this user
    /// only, whose folder is not on PATH; `aliases` maps a path to its alias target.
    PythonSearch windows_like(std::map<std::string, std::string> aliases) {
        PythonSearch s = search();
        s.path_value = (root / "WindowsApps").string();
        s.patterns = {"~/AppData/Local/Programs/Python/Python3*/python.exe"};
        // The table is moved into the function, so the returned search owns it and may outlive the
        // caller's argument. A path missing from the table yields nullopt, meaning it is no alias.
        s.alias_target = [aliases = std::move(aliases)](const std::string& path) {
            auto found = aliases.find(path);
            return found == aliases.end() ? std::nullopt : std::optional(found->second);
        };
        return s;
    }
    // Creates the install as well as naming it, so it has to be called before the search runs even
    // where the path is not needed.
    std::string user_python() {
        return file("home/AppData/Local/Programs/Python/Python312/python.exe").string();
    }
};

TEST_F(PythonAliases, TheRedirectorGivesWayToAPythonInstalledForTheUser) {
    const std::string python = file("WindowsApps/python").string();
    const std::string python3 = file("WindowsApps/python3").string();
    const std::string installed = user_python();
    const PythonSearch s = windows_like({{python, redirector}, {python3, redirector}});
    // The aliases stay in the candidate list; it is find_python that passes over them.
    ASSERT_EQ(python_candidates(s), (std::vector<std::string>{python, python3, installed}));
    EXPECT_EQ(find_python(s), installed);
}

TEST_F(PythonAliases, AnAliasOfAStorePythonIsTaken) {
    const std::string python = file("WindowsApps/python").string();
    user_python();
    // The user's own install exists too, but the alias is found on PATH and PATH hits come first.
    EXPECT_EQ(find_python(windows_like({{python, store_python}})), python);
}

// Python313 sorts before Python312, so the three searches differ only in what the table says about
// the folder: without an entry it is just a folder, with the Store target it counts, and with the
// redirector it is passed over again.
TEST_F(PythonAliases, AnAliasCountsEvenWhereStatCannotFollowIt) {
    // A folder plays an alias that the C runtime's stat does not call a regular file.
    const std::string alias =
        tree.folder("home/AppData/Local/Programs/Python/Python313/python.exe");
    const std::string installed = user_python();
    EXPECT_EQ(find_python(windows_like({})), installed);
    EXPECT_EQ(find_python(windows_like({{alias, store_python}})), alias);
    EXPECT_EQ(find_python(windows_like({{alias, redirector}})), installed);
}

// With no other candidate, the result is empty rather than the redirector as a last resort.
TEST_F(PythonAliases, TheRedirectorAloneIsNoInterpreter) {
    const std::string python = file("WindowsApps/python").string();
    EXPECT_EQ(find_python(windows_like({{python, redirector}})), "");
}

// The patterns come through unchanged, "~" included. The host checks hold on Linux only, where no
// patterns or SDK roots are configured.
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
        // Kept apart from `saved`, because an unset and an empty PATH both leave that string
        // empty, yet they mean different things to the search.
        had_path = path != nullptr;
        saved = path ? path : "";
        saved_cwd = fs::current_path();
    }
    void TearDown() override {
        // Done before the fixture's tree is destroyed, which happens after TearDown, so the
        // process is not left standing in one of its folders.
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
    // A decoy: it would be found if an empty PATH, or an empty entry in it, were read as the
    // working folder.
    file("cwd/python");
    fs::current_path(root / "cwd"); // never searched, whatever PATH says
    const std::string injected_default = (root / "default-bin").string();

    ::unsetenv("PATH");
    // The program's own search takes the system's default path, as execvp does.
    const std::string system_default = vantrel::platform::default_search_path();
    EXPECT_NE(system_default.find("/bin"), std::string::npos) << system_default;
    EXPECT_EQ(python_search({}).path_value, system_default);
    PythonSearch s = search();
    // With PATH unset, the given default is returned, which lets the test use a folder of its own
    // in place of the system's.
    s.path_value = search_path_value(injected_default);
    EXPECT_EQ(find_python(s), python);

    ::setenv("PATH", "", 1);
    // PATH is now set but empty, so the default must not step in, and neither default-bin nor the
    // decoy is found.
    s.path_value = search_path_value(injected_default);
    EXPECT_EQ(s.path_value, "");
    EXPECT_EQ(find_python(s), "");
}
