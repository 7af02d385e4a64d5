#pragma once
// A stand-in PyInstaller: an executable `python` first on PATH (tests/fixtures/fake_python.sh)
// that records its arguments and working folder, replays a transcript and exits as told.

#include "recorded_args.hpp"
#include "temp_tree.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace vantrel::testing {

/// A one-line Python script `name` in `folder` (made when missing); its path.
inline std::filesystem::path make_script(const std::filesystem::path& folder,
                                         const std::string& name) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path script = folder / name;
    std::ofstream(script) << "print('hello')\n";
    return script;
}

class FakePython : public StandInFiles {
  public:
    FakePython() {
        namespace fs = std::filesystem;
        fs::create_directories(root_ / "bin");
        fs::create_directories(root_ / "record");
        const char* source = std::getenv("VANTREL_SOURCE_DIR");
        fs::copy_file(fs::path(source ? source : ".") / "tests/fixtures/fake_python.sh",
                      root_ / "bin/python", fs::copy_options::overwrite_existing);
        fs::permissions(root_ / "bin/python", fs::perms::owner_all);
        const char* path = std::getenv("PATH");
        old_path_ = path ? path : "";
        // Only our bin and the basic tools the script uses: no real python can be found.
        ::setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        ::setenv("FAKE_PYI_RECORD", (root_ / "record").c_str(), 1);
        for (const char* name : {"FAKE_PYI_TRANSCRIPT", "FAKE_PYI_TRANSCRIPT2", "FAKE_PYI_HOLD",
                                 "FAKE_PYI_DIST", "FAKE_PYI_EXIT", "FAKE_PYI_SIGNAL"})
            ::unsetenv(name);
    }
    ~FakePython() { ::setenv("PATH", old_path_.c_str(), 1); }
    FakePython(const FakePython&) = delete;
    FakePython& operator=(const FakePython&) = delete;

    std::filesystem::path root() const { return root_; }
    std::string python_path() const { return (root_ / "bin/python").string(); }

    /// Output replayed before the hold (and after it with `second`).
    void transcript(const std::string& bytes, const std::string& second = {}) {
        write(root_ / "transcript1", bytes);
        ::setenv("FAKE_PYI_TRANSCRIPT", (root_ / "transcript1").c_str(), 1);
        if (!second.empty()) {
            write(root_ / "transcript2", second);
            ::setenv("FAKE_PYI_TRANSCRIPT2", (root_ / "transcript2").c_str(), 1);
        }
    }
    void transcript_file(const std::filesystem::path& file) {
        ::setenv("FAKE_PYI_TRANSCRIPT", file.c_str(), 1);
    }
    /// The child waits after the first transcript until release() is called.
    void hold() { ::setenv("FAKE_PYI_HOLD", (root_ / "go").c_str(), 1); }
    void release() { write(root_ / "go", ""); }
    void exit_code(int code) { ::setenv("FAKE_PYI_EXIT", std::to_string(code).c_str(), 1); }
    /// The child ends killed by the signal `name` ("SEGV"), as a crash ends it.
    void die_of(const std::string& name) { ::setenv("FAKE_PYI_SIGNAL", name.c_str(), 1); }
    void dist_file(const std::string& name) { ::setenv("FAKE_PYI_DIST", name.c_str(), 1); }

    std::vector<std::string> argv() const {
        return split_recorded_args(read(root_ / "record/argv"));
    }
    std::string cwd() const {
        std::string text = read(root_ / "record/cwd");
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }

  private:
    TempTree tree_{"fake-python"};
    std::filesystem::path root_ = tree_.root();
    std::string old_path_;
};

} // namespace vantrel::testing
