// A build against the stand-in python.exe, as Windows ends it: a crash is a failure.

#include "support.hpp"

#include "build/core/build_run.hpp"
#include "platform/text_decode.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vantrel;
using vantrel::testing_windows::helper;
using vantrel::testing_windows::make_file;
using vantrel::testing_windows::ScopedVariable;
using vantrel::testing_windows::ScratchFolder;

// Windows ends a crashed program with an NTSTATUS code whose high bit is set, a negative number
// as a signed one: that is a failed build like any code but 0, and nothing is handed to the
// signing page although the stand-in wrote its executable before it ended.
TEST(WindowsBuildRun, AnInterpreterEndingWithACrashCodeIsAFailedBuild) {
    for (const char* code : {"0xC0000005", "0xC0000409", "0x80000003", "0xFFFFFFFF", "1"}) {
        SCOPED_TRACE(code);
        ScratchFolder folder("vantrel-crash");
        const std::string script = folder.at("app.py");
        make_file(script, "print(1)\n");
        ScopedVariable exit_code(L"FAKE_PYTHON_EXIT", code);
        std::vector<std::string> events;
        build::run_build({script, "", {}},
                         {{"Windows", platform::default_text_encoding()},
                          [](const auto&) { return helper("fake_python"); }},
                         {[&](const std::string& line) { events.push_back("log:" + line); },
                          [&](double percent, const std::string& label) {
                              events.push_back(
                                  "progress:" + std::to_string(static_cast<int>(percent)) + ":" +
                                  label);
                          },
                          [&] { events.push_back("reset"); },
                          [&](const std::string& exe) { events.push_back("exe:" + exe); }});
        ASSERT_TRUE(platform::path_exists(folder.at("dist\\app.exe")));
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[events.size() - 2], "progress:0:Compilation failed.");
        EXPECT_EQ(events.back(), "log:\nCompilation failed.");
        for (const std::string& e : events)
            EXPECT_NE(e.rfind("exe:", 0), 0u) << "handed to the signing page: " << e;
    }
}
