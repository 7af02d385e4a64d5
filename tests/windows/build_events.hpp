#pragma once
// A build's reports kept as text, for the Windows build tests.

#include "build/core/build_run.hpp"

#include <string>
#include <vector>

namespace vantrel::testing_windows {

/// Everything a build reported, in order: "log:<line>", "progress:<percent>", "reset",
/// "exe:<path>".
struct BuildEvents {
    std::vector<std::string> events;
    build::BuildReport report() {
        return {[this](const std::string& line) { events.push_back("log:" + line); },
                [this](double percent, const std::string&) {
                    events.push_back("progress:" + std::to_string(static_cast<int>(percent)));
                },
                [this] { events.push_back("reset"); },
                [this](const std::string& exe) { events.push_back("exe:" + exe); }};
    }
};

} // namespace vantrel::testing_windows
