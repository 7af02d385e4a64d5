#include "signing/core/signtool_finder.hpp"

#include "temp_tree.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using vantrel::signing::find_signtool;
using vantrel::signing::find_signtool_in_sdk;

namespace {

/// A fresh tree for each test, with the SDK layouts' files and links.
class ScratchTree : public vantrel::testing::TempTree {
  public:
    ScratchTree() : TempTree("signtool") {}

    /// `relative` ending in '/' is a folder, else a file (and the folders above it).
    void make(const std::string& relative) const {
        fs::path p = root() / relative;
        if (relative.ends_with('/')) {
            fs::create_directories(p);
            return;
        }
        fs::create_directories(p.parent_path());
        std::ofstream(p) << "MZ";
    }
    void link(const std::string& relative, const std::string& target) const {
        fs::path p = root() / relative;
        fs::create_directories(p.parent_path());
        fs::create_directory_symlink(target, p);
    }
};

/// Sets an environment variable for one scope and puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name))
            saved_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (saved_)
            setenv(name_, saved_->c_str(), 1);
        else
            unsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    const char* name_;
    std::optional<std::string> saved_;
};

/// Names in `folder` in the order the file system lists them (what the walk follows).
std::vector<std::string> listing_order(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

struct WalkCase {
    const char* name;
    std::vector<std::string> files;                         ///< relative; '/' at the end: folder
    std::vector<std::pair<std::string, std::string>> links; ///< folder link -> its target
    std::vector<std::string> roots;                         ///< relative
    bool is_64bit;
    std::string expected; ///< relative, or "" for none
};

// The trees are built so that the walk order of the file system cannot decide the result:
// where a copy must lose, it sits where the walk reaches it first (a folder's own files come
// before its subfolders).
const WalkCase WALK_CASES[] = {
    {"a 64-bit process takes the x64 copy",
     {"kits/10.0.22621.0/x86/signtool.exe", "kits/10.0.22621.0/x64/signtool.exe",
      "kits/10.0.22621.0/arm64/signtool.exe"},
     {},
     {"kits"},
     true,
     "kits/10.0.22621.0/x64/signtool.exe"},
    {"a 32-bit process takes the x86 copy",
     {"kits/10.0.22621.0/x86/signtool.exe", "kits/10.0.22621.0/x64/signtool.exe",
      "kits/10.0.22621.0/arm64/signtool.exe"},
     {},
     {"kits"},
     false,
     "kits/10.0.22621.0/x86/signtool.exe"},
    {"arm64 does not count as x64",
     {"kits/signtool.exe", "kits/arm64/signtool.exe"},
     {},
     {"kits"},
     true,
     "kits/signtool.exe"},
    {"the tag counts in a middle component",
     {"kits/signtool.exe", "kits/bin/x64/sub/signtool.exe"},
     {},
     {"kits"},
     true,
     "kits/bin/x64/sub/signtool.exe"},
    {"the tag counts in any case",
     {"kits/signtool.exe", "kits/Bin/X86/signtool.exe"},
     {},
     {"kits"},
     false,
     "kits/Bin/X86/signtool.exe"},
    {"the root's own name does not count",
     {"x64-kits/v/signtool.exe", "x64-kits/v/x64/signtool.exe"},
     {},
     {"x64-kits"},
     true,
     "x64-kits/v/x64/signtool.exe"},
    {"a folder's own copy comes before its subfolders'",
     {"kits/v/signtool.exe", "kits/v/sub/signtool.exe"},
     {},
     {"kits"},
     true,
     "kits/v/signtool.exe"},
    {"without a tagged copy the first found wins",
     {"kits/signtool.exe", "kits/arm64/signtool.exe", "kits/x86/signtool.exe"},
     {},
     {"kits"},
     true,
     "kits/signtool.exe"},
    {"the name is compared with its case",
     {"kits/x64/SignTool.exe", "kits/x64/SIGNTOOL.EXE", "kits/x86/signtool.exe"},
     {},
     {"kits"},
     true,
     "kits/x86/signtool.exe"},
    {"a folder named signtool.exe is no copy", {"kits/x64/signtool.exe/"}, {}, {"kits"}, true, ""},
    {"among equals the first root wins",
     {"first/v/x64/signtool.exe", "second/v/x64/signtool.exe"},
     {},
     {"first", "second"},
     true,
     "first/v/x64/signtool.exe"},
    {"a tagged copy in the second root beats an untagged one in the first",
     {"first/v/signtool.exe", "second/v/x64/signtool.exe"},
     {},
     {"first", "second"},
     true,
     "second/v/x64/signtool.exe"},
    {"untagged copies only: the first root's",
     {"first/deep/er/signtool.exe", "second/signtool.exe"},
     {},
     {"first", "second"},
     true,
     "first/deep/er/signtool.exe"},
    {"a missing root and a file as root are passed over",
     {"not-a-folder", "kits/x64/signtool.exe"},
     {},
     {"missing", "not-a-folder", "kits"},
     true,
     "kits/x64/signtool.exe"},
    {"a linked folder is not entered",
     {"kits/signtool.exe", "elsewhere/x64/signtool.exe", "tools/signtool.exe"},
     {{"kits/v/sdk", "../../elsewhere"}, {"kits/x64", "../tools"}},
     {"kits"},
     true,
     "kits/signtool.exe"},
    {"a linked root is walked under the name given",
     {"kits/x64/signtool.exe"},
     {{"root-link", "kits"}},
     {"root-link"},
     true,
     "root-link/x64/signtool.exe"},
    {"nothing anywhere gives nothing",
     {"kits/10.0.22621.0/x64/", "kits/10.0.22621.0/x64/signtool.dll", "other/"},
     {},
     {"kits", "other", "missing"},
     true,
     ""},
    {"no roots give nothing", {"kits/x64/signtool.exe"}, {}, {}, true, ""},
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << '"' << c.name << '"';
}

class SdkWalk : public ::testing::TestWithParam<WalkCase> {};

TEST_P(SdkWalk, FindsTheExpectedCopy) {
    const WalkCase& c = GetParam();
    ScratchTree tree;
    for (const std::string& file : c.files)
        tree.make(file);
    for (const auto& [link, target] : c.links)
        tree.link(link, target);
    std::vector<std::string> roots;
    for (const std::string& root : c.roots)
        roots.push_back(tree.at(root));

    EXPECT_EQ(find_signtool_in_sdk(roots, c.is_64bit),
              c.expected.empty() ? "" : tree.at(c.expected));
}

std::string case_name(const ::testing::TestParamInfo<WalkCase>& info) {
    std::string name;
    bool upper = true;
    for (const char* p = info.param.name; *p; ++p) {
        char c = *p;
        if (c == '\'')
            continue; // "root's" reads RootsOwn
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
            name += upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
            upper = false;
        } else {
            upper = true;
        }
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Trees, SdkWalk, ::testing::ValuesIn(WALK_CASES), case_name);

TEST(SdkWalkOrder, OfSeveralVersionsTheFirstListedWins) {
    ScratchTree tree;
    const std::vector<std::string> versions = {"10.0.19041.0", "10.0.22621.0", "10.0.17763.0",
                                               "10.0.26100.0"};
    for (const std::string& version : versions) {
        tree.make("bin/" + version + "/x86/signtool.exe");
        tree.make("bin/" + version + "/x64/signtool.exe");
    }
    // The file system decides the order (ext4 hashes names, tmpfs lists the newest first):
    // the first version it lists must win, whichever that is.
    const std::string first = listing_order(tree.root() / "bin").front();
    EXPECT_EQ(find_signtool_in_sdk({tree.at("bin")}, true),
              tree.at("bin/" + first + "/x64/signtool.exe"));
    EXPECT_EQ(find_signtool_in_sdk({tree.at("bin")}, false),
              tree.at("bin/" + first + "/x86/signtool.exe"));
}

TEST(SdkWalkOrder, WalksEachSubfolderWholeBeforeTheNext) {
    ScratchTree tree;
    // Breadth first would find "shallow" whatever the listing; depth first finds whichever of
    // the two subtrees the file system lists first.
    tree.make("bin/deep/a/b/c/signtool.exe");
    tree.make("bin/shallow/signtool.exe");
    const std::string first = listing_order(tree.root() / "bin").front();
    const std::string expected =
        first == "deep" ? "bin/deep/a/b/c/signtool.exe" : "bin/shallow/signtool.exe";
    EXPECT_EQ(find_signtool_in_sdk({tree.at("bin")}, true), tree.at(expected));
}

TEST(SignToolLookup, FallsBackToTheSearchPathWhenTheWalkFindsNothing) {
    ScratchTree tree;
    tree.make("kits/x64/SignTool.exe");
    tree.make("tools/signtool");
    fs::permissions(tree.at("tools/signtool"), fs::perms::owner_all);
    tree.make("empty/");
    ScopedEnv path("PATH", tree.at("empty") + ":" + tree.at("tools"));

    EXPECT_EQ(find_signtool_in_sdk({tree.at("kits")}, true), "");
    EXPECT_EQ(find_signtool({tree.at("kits")}, true), tree.at("tools/signtool"));

    // A copy in the SDK goes before the search path.
    tree.make("kits/x86/signtool.exe");
    EXPECT_EQ(find_signtool({tree.at("kits")}, true), tree.at("kits/x86/signtool.exe"));
}

TEST(SignToolLookup, NothingInTheSdkNorOnTheSearchPathGivesNothing) {
    ScratchTree tree;
    tree.make("kits/x64/");
    tree.make("tools/signtool"); // not executable: no search-path hit
    ScopedEnv path("PATH", tree.at("tools"));
    EXPECT_EQ(find_signtool({tree.at("kits"), tree.at("missing")}, true), "");
}

// Permission bits do not stop root, so as root the walk runs in a child that has become
// nobody; otherwise the child keeps our identity. Either way it first proves that the locked
// folder really cannot be read there, so the test cannot pass for want of a lock.
enum ChildStatus {
    WALKED = 0,
    NO_PIPE_WRITE = 1,
    CANNOT_DROP = 2,
    LOCK_HOLDS_NOT = 3,
    ROOT_UNREADABLE = 4
};

TEST(SdkWalkPermissions, AFolderThatCannotBeReadIsPassedOver) {
    ScratchTree tree;
    tree.make("kits/locked/x64/signtool.exe");
    tree.make("kits/open/x86/signtool.exe");
    const std::string kits = tree.at("kits");
    const std::string locked = tree.at("kits/locked");
    // nobody must reach the tree: the scratch folder is 0700 from mkdtemp.
    fs::permissions(tree.root(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    fs::permissions(locked, fs::perms::none);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        if (geteuid() == 0) {
            const uid_t nobody = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(nobody, nobody, nobody) != 0 ||
                setresuid(nobody, nobody, nobody) != 0)
                _exit(CANNOT_DROP);
        }
        if (DIR* dir = opendir(kits.c_str()))
            closedir(dir);
        else
            _exit(ROOT_UNREADABLE);
        if (DIR* dir = opendir(locked.c_str())) {
            closedir(dir);
            _exit(LOCK_HOLDS_NOT);
        } else if (errno != EACCES) {
            _exit(LOCK_HOLDS_NOT);
        }
        std::string found = find_signtool_in_sdk({kits}, true);
        const char* p = found.data();
        std::size_t left = found.size();
        while (left > 0) {
            ssize_t n = write(fds[1], p, left);
            if (n <= 0)
                _exit(NO_PIPE_WRITE);
            p += n;
            left -= static_cast<std::size_t>(n);
        }
        _exit(WALKED);
    }
    close(fds[1]);
    std::string found;
    char buffer[512];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        found.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), WALKED)
        << "1: pipe, 2: could not become nobody, 3: the locked folder could be read, 4: the "
           "scratch tree could not be read";
    EXPECT_EQ(found, tree.at("kits/open/x86/signtool.exe"));
}

} // namespace
