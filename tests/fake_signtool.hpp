#pragma once
// A stand-in signtool (tests/fixtures/fake_signtool.sh) first on PATH, a private temporary
// folder for the run's files, a PE to sign and osslsigncode to check a signature (against the
// certificate that pkcs12_reader.hpp's certificate_pem takes out of the .pfx).

#include "pkcs12_reader.hpp"
#include "recorded_args.hpp"
#include "signing/core/self_signed_certificate.hpp"
#include "temp_tree.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace vantrel::testing {

class FakeSigntool : public StandInFiles {
  public:
    FakeSigntool() {
        namespace fs = std::filesystem;
        for (const char* folder : {"bin", "record", "tmp", "work"})
            fs::create_directories(root_ / folder);
        const char* source = std::getenv("VANTREL_SOURCE_DIR");
        fs::copy_file(fs::path(source ? source : ".") / "tests/fixtures/fake_signtool.sh",
                      signtool_path());
        fs::permissions(signtool_path(), fs::perms::owner_all);
        save("PATH");
        save("TMPDIR");
        ::setenv("PATH", ((root_ / "bin").string() + ":/usr/bin:/bin").c_str(), 1);
        // The run's temporary files land here, where a test can see every one of them.
        ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
        ::setenv("FAKE_SIGNTOOL_RECORD", (root_ / "record").c_str(), 1);
        for (const char* name :
             {"FAKE_SIGNTOOL_STDOUT", "FAKE_SIGNTOOL_STDERR", "FAKE_SIGNTOOL_HOLD",
              "FAKE_SIGNTOOL_SIGN", "FAKE_SIGNTOOL_TAKE", "FAKE_SIGNTOOL_EXIT"})
            ::unsetenv(name);
    }
    ~FakeSigntool() {
        release();
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    FakeSigntool(const FakeSigntool&) = delete;
    FakeSigntool& operator=(const FakeSigntool&) = delete;

    std::filesystem::path root() const { return root_; }
    std::string signtool_path() const { return (root_ / "bin/signtool").string(); }
    /// A folder for the test's own files (executables, certificates).
    std::filesystem::path work() const { return root_ / "work"; }
    std::filesystem::path temp_folder() const { return root_ / "tmp"; }

    void prints(const std::string& out, const std::string& err = {}) {
        if (!out.empty()) {
            write(root_ / "stdout", out);
            ::setenv("FAKE_SIGNTOOL_STDOUT", (root_ / "stdout").c_str(), 1);
        }
        if (!err.empty()) {
            write(root_ / "stderr", err);
            ::setenv("FAKE_SIGNTOOL_STDERR", (root_ / "stderr").c_str(), 1);
        }
    }
    void exit_code(int code) { ::setenv("FAKE_SIGNTOOL_EXIT", std::to_string(code).c_str(), 1); }
    void sign_for_real() { ::setenv("FAKE_SIGNTOOL_SIGN", "1", 1); }
    /// The stand-in deletes the certificate file it was given before it exits.
    void take_certificate_file() { ::setenv("FAKE_SIGNTOOL_TAKE", "1", 1); }
    /// The stand-in waits after recording until release().
    void hold() { ::setenv("FAKE_SIGNTOOL_HOLD", (root_ / "go").c_str(), 1); }
    bool holding() const { return std::filesystem::exists(root_ / "record/holding"); }
    void release() { write(root_ / "go", ""); }

    bool ran() const { return std::filesystem::exists(root_ / "record/argv"); }
    std::vector<std::string> argv() const {
        return split_recorded_args(read(root_ / "record/argv"));
    }
    /// The value after `flag` in the recorded arguments ("" when absent).
    std::string argument_after(const std::string& flag) const {
        const std::vector<std::string> args = argv();
        for (std::size_t i = 0; i + 1 < args.size(); ++i)
            if (args[i] == flag)
                return args[i + 1];
        return {};
    }
    /// The permission bits of the certificate file while the stand-in ran ("600").
    std::string pfx_mode() const {
        std::string mode = read(root_ / "record/pfx_mode");
        while (!mode.empty() && mode.back() == '\n')
            mode.pop_back();
        return mode;
    }
    /// The bytes of the certificate file the stand-in was given.
    std::string pfx_bytes() const { return read(root_ / "record/pfx"); }

    /// Names of the files left in the private temporary folder.
    std::vector<std::string> temp_files() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp_folder()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    /// A copy of the little Windows program the build made with mingw-w64, at `name`.
    std::string windows_program(const std::string& name) const {
        const std::string pe = VANTREL_TEST_PE;
        if (!std::filesystem::exists(pe))
            throw std::runtime_error(pe + " is missing (is mingw-w64 installed?)");
        const std::filesystem::path target = root_ / "work" / name;
        std::filesystem::copy_file(pe, target, std::filesystem::copy_options::overwrite_existing);
        return target.string();
    }

  private:
    void save(const char* name) {
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    TempTree tree_{"signtool"};
    std::filesystem::path root_ = tree_.root();
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

/// What `command` printed (stdout and stderr) and its exit status.
struct CommandResult {
    int status = -1;
    std::string output;
};
inline CommandResult run_command(const std::vector<std::string>& argv) {
    int fds[2];
    if (::pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(fds[1], 1);
        ::dup2(fds[1], 2);
        ::close(fds[0]);
        std::vector<char*> args;
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    ::close(fds[1]);
    CommandResult result;
    char buffer[4096];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        result.output.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

/// osslsigncode's verdict on `exe`, trusting the certificate in `ca_pem`.
inline CommandResult verify_signature(const std::string& exe, const std::string& ca_pem,
                                      const std::filesystem::path& folder) {
    const std::filesystem::path ca = folder / "ca.pem";
    FakeSigntool::write(ca, ca_pem);
    return run_command({"osslsigncode", "verify", "-CAfile", ca.string(), "-in", exe});
}

} // namespace vantrel::testing
