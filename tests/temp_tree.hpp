#pragma once
// A fresh folder of the test's own under the system's temporary folder, removed with
// everything in it. mkdtemp picks a name no other run holds and makes it 0700, so two runs on
// one machine never share a file.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <string_view>
#include <system_error>

namespace vantrel::testing {

class TempTree {
  public:
    /// Creates "<temp folder>/vantrel-<label>-XXXXXX". Throws std::system_error.
    explicit TempTree(std::string_view label = "test") {
        namespace fs = std::filesystem;
        std::string pattern = (fs::canonical(fs::temp_directory_path()) /
                               ("vantrel-" + std::string(label) + "-XXXXXX"))
                                  .string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
        root_ = pattern;
    }
    ~TempTree() {
        namespace fs = std::filesystem;
        std::error_code ec;
        // A folder a test locked must be opened again before it can be emptied.
        for (auto it = fs::recursive_directory_iterator(root_, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
            std::error_code type_ec;
            if (it->is_directory(type_ec) && !it->is_symlink(type_ec))
                fs::permissions(it->path(), fs::perms::owner_all, type_ec);
        }
        fs::permissions(root_, fs::perms::owner_all, ec);
        fs::remove_all(root_, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    /// The tree's own folder (absolute, no links in it).
    const std::filesystem::path& root() const { return root_; }
    /// root()/relative as a string; nothing is created.
    std::string at(const std::filesystem::path& relative) const {
        return (root_ / relative).string();
    }
    /// Creates root()/relative and the folders above it; returns its path.
    std::string folder(const std::filesystem::path& relative) const {
        std::filesystem::create_directories(root_ / relative);
        return at(relative);
    }
    /// Writes root()/relative holding `content` (and the folders above it); returns its path.
    std::string file(const std::filesystem::path& relative, std::string_view content = "x") const {
        const std::filesystem::path path = root_ / relative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(content.data(), static_cast<std::streamsize>(content.size()));
        return path.string();
    }
    /// As above, then given `perms` (a program: fs::perms::owner_all).
    std::string file(const std::filesystem::path& relative, std::string_view content,
                     std::filesystem::perms perms) const {
        const std::string path = file(relative, content);
        std::filesystem::permissions(path, perms);
        return path;
    }

  private:
    std::filesystem::path root_;
};

/// A fresh tree per test whose files are small shell scripts, programs unless `perms` says not.
class ScriptTreeTest : public ::testing::Test {
  protected:
    std::string file(const std::string& relative,
                     std::filesystem::perms perms = std::filesystem::perms::owner_all) {
        return tree_.file(relative, "#!/bin/sh\n", perms);
    }
    std::string folder(const std::string& relative) { return tree_.folder(relative); }
    std::string at(const std::string& relative) const { return tree_.at(relative); }

    TempTree tree_;
    const std::filesystem::path& root_ = tree_.root();
};

} // namespace vantrel::testing
