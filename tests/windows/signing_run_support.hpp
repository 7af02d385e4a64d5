#pragma once
// A stand-in signtool.exe (helpers/fake_signtool.cpp) told what to print and how to exit, and a
// certificate run against it with its log lines collected.

#include "../log_lines.hpp"
#include "../recorded_args.hpp"
#include "platform/text_decode.hpp"
#include "signing/core/signing_run.hpp"
#include "support.hpp"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <windows.h>

namespace vantrel::testing_windows {

using vantrel::testing::split_recorded_args;

inline void set_env(const wchar_t* name, const std::string& utf8_value) {
    SetEnvironmentVariableW(name,
                            utf8_value.empty() ? nullptr : platform::widen(utf8_value).c_str());
}

inline std::string read_file(const std::string& path) {
    std::ifstream in(platform::to_path(path), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// A stand-in signtool told what to print and how to exit, and the run's log lines.
struct SigntoolRun {
    ScratchFolder folder{"vantrel-signing"};
    std::vector<std::string> lines;

    SigntoolRun(const std::string& out, const std::string& err, unsigned long code) {
        CreateDirectoryW(platform::widen(folder.at("record")).c_str(), nullptr);
        set_env(L"FAKE_SIGNTOOL_RECORD", folder.at("record"));
        make_file(folder.at("stdout"), out);
        make_file(folder.at("stderr"), err);
        set_env(L"FAKE_SIGNTOOL_STDOUT", folder.at("stdout"));
        set_env(L"FAKE_SIGNTOOL_STDERR", folder.at("stderr"));
        set_env(L"FAKE_SIGNTOOL_EXIT", std::to_string(code));
    }
    ~SigntoolRun() {
        for (const wchar_t* name : {L"FAKE_SIGNTOOL_RECORD", L"FAKE_SIGNTOOL_STDOUT",
                                    L"FAKE_SIGNTOOL_STDERR", L"FAKE_SIGNTOOL_EXIT"})
            SetEnvironmentVariableW(name, nullptr);
    }

    /// Runs `signtool` (the stand-in itself unless given, e.g. a batch file that calls it).
    void sign(const std::string& exe, const std::string& cert, const std::string& password,
              const std::string& signtool = helper("fake_signtool")) {
        signing::sign_with_certificate(
            exe, signtool, {exe, signing::MODE_CERTIFICATE, cert, password, ""},
            platform::default_text_encoding(),
            [this](const std::string& text) { vantrel::testing::append_log_lines(lines, text); });
    }
    std::vector<std::string> argv() const {
        return split_recorded_args(read_file(folder.at("record\\argv")));
    }
};

} // namespace vantrel::testing_windows
