// Python discovery against real Windows paths on drive C: of the wine prefix. The fixture
// lays out the interpreters (and one impostor folder) and removes them afterwards.

#include "app/core/host_config.hpp"
#include "build/core/python_finder.hpp"

#include "support.hpp"

#include <gtest/gtest.h>

using namespace vantrel::platform;
using vantrel::build::find_python;
using vantrel::build::python_candidates;
using vantrel::build::python_search;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::ScratchFolder;

namespace {

class PythonOnDriveC : public testing::Test {
  protected:
    void SetUp() override {
        remove_tree();
        for (const std::string& file : interpreters())
            make_file(file);
        make_file("C:\\Python27\\python.exe"); // not Python 3
        // A folder named python.exe matches the pattern but is no interpreter.
        std::filesystem::create_directories(to_path("C:\\Python313\\python.exe"));
    }
    void TearDown() override { remove_tree(); }

    static std::string user_python() {
        return home_folder() + "\\AppData\\Local\\Programs\\Python\\Python38\\python.exe";
    }

    /// The real files, in the order the search must rank them.
    static std::vector<std::string> interpreters() {
        return {"C:\\Python39\\python.exe", "C:\\Python312\\python.exe",
                "C:\\Program Files\\Python311\\python.exe",
                "C:\\Program Files (x86)\\Python310\\python.exe", user_python()};
    }

    static void remove_tree() {
        std::error_code ec;
        for (const char* folder :
             {"C:\\Python39", "C:\\Python312", "C:\\Python313", "C:\\Python27",
              "C:\\Program Files\\Python311", "C:\\Program Files (x86)\\Python310"})
            std::filesystem::remove_all(to_path(folder), ec);
        std::filesystem::remove_all(to_path(home_folder() + "\\AppData\\Local\\Programs\\Python"),
                                    ec);
    }
};

} // namespace

TEST_F(PythonOnDriveC, ListsEachPatternsMatchesInDescendingStringOrder) {
    auto search = python_search(vantrel::app::HostConfig::current().python_patterns);
    // Plain string order: "Python39" sorts after "Python313", so it comes first.
    EXPECT_EQ(python_candidates(search),
              (std::vector<std::string>{
                  "C:\\Python39\\python.exe", "C:\\Python313\\python.exe",
                  "C:\\Python312\\python.exe", "C:\\Program Files\\Python311\\python.exe",
                  "C:\\Program Files (x86)\\Python310\\python.exe", user_python()}));
}

TEST_F(PythonOnDriveC, TakesTheFirstExistingRegularFile) {
    auto search = python_search(vantrel::app::HostConfig::current().python_patterns);
    // Remove the winner each time: the folder C:\Python313\python.exe never wins.
    for (const std::string& expected : interpreters()) {
        EXPECT_EQ(find_python(search), expected);
        std::filesystem::remove(to_path(expected));
    }
    EXPECT_EQ(find_python(search), "");
}

TEST_F(PythonOnDriveC, PrefersPythonOnThePathThenPython3ThenThePatterns) {
    ScratchFolder first, second;
    make_file(first.at("python3.exe"));
    make_file(second.at("python.exe"));
    auto search = python_search(vantrel::app::HostConfig::current().python_patterns);
    search.path_value = first.path() + ";" + second.path() + ";" + search.path_value;

    std::vector<std::string> candidates = python_candidates(search);
    ASSERT_GE(candidates.size(), 3u);
    EXPECT_EQ(candidates[0], second.at("python.exe"));
    EXPECT_EQ(candidates[1], first.at("python3.exe"));
    EXPECT_EQ(candidates[2], "C:\\Python39\\python.exe");
    EXPECT_EQ(find_python(search), second.at("python.exe"));
}
