// File names picked in Tk's own file dialog or dropped reach PyInstaller as the bytes on disk,
// whatever the locale's charset. Tcl reads the locale once, at start-up, so each case runs in a
// child process started in that locale; the dialog is answered by choosing the name as it lists it.

#include "../compiled_locale.hpp"
#include "../fake_python.hpp"
#include "../fake_signtool.hpp"
#include "signing/core/signing_run.hpp"
#include "tk_fixture.hpp"
#include "widgets/placeholder_entry.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <langinfo.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace vantrel;
using vantrel::testing::CompiledLocale;
using vantrel::testing::FakePython;
using vantrel::testing::TkTest;
using Strings = std::vector<std::string>;

namespace {

struct LocaleCase {
    const char* name;
    const char* locale;  ///< LC_ALL for the child
    const char* source;  ///< locale source to compile, or nullptr for one always present
    const char* charmap; ///< its charmap
    const char* codeset; ///< nl_langinfo(CODESET) the child must see
    const char* tcl_encoding;
    bool latin1_names; ///< names on disk in Latin-1 bytes, else UTF-8
};

void PrintTo(const LocaleCase& c, std::ostream* os) {
    *os << c.locale;
}

// The names as a person reads them, in UTF-8.
const std::string SCRIPT = "caf\xC3\xA9.py";
const std::string ICON = "\xC3\xAD"
                         "con.png";
const std::string DATA = "d\xC3\xA4ta.json";
const std::string DROPPED = "dr\xC3\xB6pped.csv";

std::string latin1(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3 && i + 1 < utf8.size())
            out += static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40);
        else
            out += utf8[i];
    }
    return out;
}

} // namespace

class FileNamesInLocale : public TkTest, public ::testing::WithParamInterface<LocaleCase> {
  protected:
    void SetUp() override {
        in_child = std::getenv("VANTREL_LOCALE_CHILD") != nullptr;
        if (in_child)
            TkTest::SetUp();
    }

    /// In the parent: runs this test again in a child started in the case's locale and
    /// expects it to pass there.
    void run_in_child() {
        const LocaleCase& c = GetParam();
        std::unique_ptr<CompiledLocale> compiled;
        if (c.source) {
            compiled = std::make_unique<CompiledLocale>(c.locale, c.source, c.charmap);
            if (!compiled->ok())
                GTEST_SKIP() << compiled->why();
        }
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string filter =
            std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("VANTREL_LOCALE_CHILD", "1", 1);
            ::setenv("LC_ALL", c.locale, 1);
            if (compiled)
                ::setenv("LOCPATH", compiled->folder().c_str(), 1);
            ::execl("/proc/self/exe", "ui_tests", filter.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the test failed in locale " << c.locale << " (its output is above)";
    }

    /// Answers the next file dialog from inside its wait by selecting `listed_name` among the
    /// names it lists, as a click would, and pressing OK. A name not listed fails the test
    /// and cancels the dialog.
    void choose_listed_in_next_dialog(const std::string& listed_name) {
        auto self = std::make_shared<std::string>();
        auto polls = std::make_shared<int>(0);
        *self = tk->command([this, self, polls, listed_name] {
            const std::string w = ".__tk_filedialog";
            if ((*tk)("winfo", "exists", w).str() != "1" ||
                (*tk)("wm", "state", w).str() != "normal") {
                if (++*polls < 800)
                    (*tk)("after", 25, *self);
                return;
            }
            const std::string icons = w + ".contents.icons";
            const int count = std::stoi((*tk)(icons, "index", "end").str());
            Strings listed;
            for (int i = 0; i < count; ++i) {
                listed.push_back((*tk)(icons, "get", i).str());
                if (listed.back() != listed_name)
                    continue;
                (*tk)(icons, "selection", "clear", 0, "end");
                (*tk)(icons, "selection", "set", i);
                (*tk)(w + ".contents.f2.ok", "invoke");
                return;
            }
            ADD_FAILURE() << "the dialog does not list " << listed_name << "; it lists "
                          << tk::Obj::list(listed).str();
            (*tk)(w + ".contents.f2.cancel", "invoke");
        });
        (*tk)("after", 25, *self);
    }

    void press(const std::string& column, const std::string& text) {
        Strings children;
        tk::split_list((*tk)("winfo", "children", compiler->tab_compiler + ".form." + column).str(),
                       children);
        for (const std::string& child : children)
            if (cget(child, "-text") == text) {
                (*tk)(child, "invoke");
                (*tk)("update");
                return;
            }
        ADD_FAILURE() << "no " << text << " button in " << column;
    }

    bool in_child = false;
};

TEST_P(FileNamesInLocale, ChosenNamesReachPyInstallerAsTheBytesOnDisk) {
    if (!in_child)
        return run_in_child();
    const LocaleCase& c = GetParam();
    ASSERT_EQ(std::string(nl_langinfo(CODESET)), c.codeset) << "the locale is not in force";
    EXPECT_EQ((*tk)("encoding", "system").str(), c.tcl_encoding);

    FakePython fake;
    const fs::path root = fs::canonical(fake.root());
    const auto on_disk = [&](const std::string& name) {
        const std::string bytes = (root / (c.latin1_names ? latin1(name) : name)).string();
        std::ofstream(bytes) << "print('x')\n";
        return bytes;
    };
    const std::string script = on_disk(SCRIPT), icon = on_disk(ICON), data = on_disk(DATA),
                      dropped = on_disk(DROPPED);
    fs::current_path(root); // where the dialog opens

    app::CompilerApp& a = make_app("Linux");
    choose_listed_in_next_dialog(SCRIPT);
    press("script_buttons", "Browse");
    choose_listed_in_next_dialog(ICON);
    press("icon_buttons", "Browse");
    choose_listed_in_next_dialog(DATA);
    press("data_buttons", "Add");
    // A drop delivers the name as read (tkdnd's URI escapes decoded in the system encoding).
    const std::string shown_root = root.string() + "/";
    drop(a.data_listbox, {shown_root + DROPPED});

    // Shown as read, kept as stored.
    EXPECT_EQ((*tk)(a.data_listbox, "get", 0, "end").str(),
              tk::Obj::list(Strings{shown_root + DATA, shown_root + DROPPED}).str());
    EXPECT_EQ(cget(a.script_path_label, "-text"), shown_root + SCRIPT);
    EXPECT_EQ(a.icon_box->text(), shown_root + ICON);
    EXPECT_EQ(a._current_script_path, script);

    a.compile_thread();
    ASSERT_TRUE(wait_for_build());
    EXPECT_EQ(fake.argv(), (Strings{fake.python_path(), "-m", "PyInstaller", "--onefile", "--clean",
                                    "--noconfirm", "--windowed", "--icon", icon, "--add-data",
                                    data + ":.", "--add-data", dropped + ":.", script}))
        << log_text(a.log);
}

TEST_P(FileNamesInLocale, ChosenNamesReachSigntoolAsTheBytesOnDisk) {
    if (!in_child)
        return run_in_child();
    const LocaleCase& c = GetParam();
    ASSERT_EQ(std::string(nl_langinfo(CODESET)), c.codeset) << "the locale is not in force";

    vantrel::testing::FakeSigntool fake;
    const fs::path root = fs::canonical(fake.work());
    const std::string EXE = "Zo\xC3\xAB.exe", CERT = "c\xC3\xA9rt.pfx";
    const auto on_disk = [&](const std::string& name) {
        const std::string bytes = (root / (c.latin1_names ? latin1(name) : name)).string();
        std::ofstream(bytes) << "x";
        return bytes;
    };
    const std::string exe = on_disk(EXE), cert = on_disk(CERT);
    fs::current_path(root);

    app::CompilerApp& a = make_app("Windows");
    choose_listed_in_next_dialog(EXE);
    a._seal_browse_exe();
    choose_listed_in_next_dialog(CERT);
    a._seal_browse_cert();
    EXPECT_EQ(cget(a.seal_exe_label, "-text"), root.string() + "/" + EXE);
    EXPECT_EQ(a.seal_cert_box->text(), root.string() + "/" + CERT);

    a._seal_thread();
    ASSERT_TRUE(pump_until([&] { return !a.seal_running(); }));
    pump();
    EXPECT_EQ(fake.argv(), signing::signtool_command(fake.signtool_path(), cert, "", exe))
        << log_text(a.seal_log);
    EXPECT_NE(log_text(a.seal_log).find("Target: " + root.string() + "/" + EXE), std::string::npos)
        << log_text(a.seal_log);
}

INSTANTIATE_TEST_SUITE_P(Locales, FileNamesInLocale,
                         ::testing::Values(LocaleCase{"AsciiCharset", "C", nullptr, nullptr,
                                                      "ANSI_X3.4-1968", "utf-8", false},
                                           LocaleCase{"Latin1Charset", "de_DE.ISO-8859-1", "de_DE",
                                                      "ISO-8859-1", "ISO-8859-1", "iso8859-1",
                                                      true}),
                         [](const auto& info) { return std::string(info.param.name); });
