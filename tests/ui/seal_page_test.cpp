// The signing page as a person uses it: the mode switch, the masked password, the executable
// drop zone and the hand-off of a finished Windows build.

#include "tk_fixture.hpp" // first: it brings the POSIX declarations fake_python.hpp uses

#include "../fake_python.hpp"
#include "../temp_tree.hpp"
#include "app/theme.hpp"
#include "real_drag.hpp"
#include "widgets/placeholder_entry.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::app;
using vantrel::testing::FakePython;
using vantrel::testing::RealDragTest;
using vantrel::testing::TkTest;

namespace {
// The UTF-8 bytes of U+25CF, a filled circle. The tests compare them with the password entry's
// -show option, which is empty while the entry displays its hint.
const std::string MASK = "\xE2\x97\x8F";
} // namespace

// Drives the signing page through Tcl commands and events, as a person's actions would, and then
// reads the widgets and the app's fields. Helpers that act on a widget pump the event loop before
// they return, so that the bindings and the work they queue have run by the time a test checks the
// result.
class SealPage : public TkTest {
  protected:
    /// The window with the signing page in front, as a person filling it in sees it: only a
    /// mapped entry can take the keyboard focus.
    CompilerApp& open_seal_page(const std::string& system = "Linux") {
        // A further call in the same test destroys the earlier app, so a reference obtained before
        // it must not be used afterwards.
        CompilerApp& a = make_app(system);
        (*tk)(a.notebook, "select", a.tab_seal);
        pump();
        return a;
    }

    // Tk lists the children in packing order, which is what allows a test to say that one widget
    // sits directly above another.
    std::vector<std::string> pack_slaves(const std::string& master) {
        std::vector<std::string> slaves;
        tk::split_list((*tk)("pack", "slaves", master).str(), slaves);
        return slaves;
    }

    /// Moves the keyboard focus for real and waits until Tk has delivered it.
    void focus(const std::string& widget) {
        (*tk)("focus", "-force", widget);
        // The focus command only requests the change, so its arrival is polled. A failed ASSERT
        // leaves this helper alone and the calling test goes on.
        ASSERT_TRUE(pump_until([&] { return (*tk)("focus").str() == widget; }));
        pump();
    }

    /// Presses and releases each key on `widget`, as a keyboard does.
    void type(const std::string& widget, const std::vector<std::string>& keysyms) {
        // The keys are keysym names, not characters: a blank is "space" and the erase key is
        // "BackSpace". Tk gives key events to the window that has the focus, so call focus() on
        // the widget first.
        for (const std::string& key : keysyms) {
            (*tk)("event", "generate", widget, "<KeyPress>", "-keysym", key);
            (*tk)("event", "generate", widget, "<KeyRelease>", "-keysym", key);
        }
        pump();
    }

    // Index 0 is "Certificate" and 1 is "Self-Signed Certificate". Setting the index from a script
    // does not fire the selection event, so it is generated here; without it the page would not
    // learn of the change.
    void choose_mode(CompilerApp& a, int index) {
        // What the combobox's own list does when a person picks a line.
        (*tk)(a.seal_mode_combo, "current", index);
        (*tk)("event", "generate", a.seal_mode_combo, "<<ComboboxSelected>>");
        pump();
    }

    /// The frame shown for the current mode sits directly above the sign button and the other
    /// frame is not managed at all.
    void expect_only_shown_above_sign_button(CompilerApp& a, const std::string& shown,
                                             const std::string& hidden) {
        const std::vector<std::string> slaves = pack_slaves(a.tab_seal);
        const auto at = std::find(slaves.begin(), slaves.end(), shown);
        ASSERT_NE(at, slaves.end()) << shown << " is not packed";
        // The shown frame could be the last child, and then there would be no next element to
        // read.
        ASSERT_NE(at + 1, slaves.end());
        EXPECT_EQ(*(at + 1), a._seal_sign_btn);
        // An empty manager means that no geometry manager holds the frame, which is stronger than
        // its absence from this one parent's pack list.
        EXPECT_EQ((*tk)("winfo", "manager", hidden).str(), "");
        EXPECT_EQ(std::count(slaves.begin(), slaves.end(), hidden), 0);
    }
};

TEST_F(SealPage, StartsInCertificateModeWithEmptyInputsAndItsOwnLogBanner) {
    CompilerApp& a = make_app();
    EXPECT_EQ(tk->get_var(a.seal_mode).str(), "Certificate");
    // The values come back as a Tcl list, so the entry that contains a space is wrapped in braces.
    EXPECT_EQ((*tk)(a.seal_mode_combo, "cget", "-values").str(),
              "Certificate {Self-Signed Certificate}");
    EXPECT_EQ(cget(a.seal_mode_combo, "-state"), "readonly");
    expect_only_shown_above_sign_button(a, a.seal_cert_frame, a.seal_pub_frame);
    EXPECT_EQ(a._seal_exe_path, "");
    EXPECT_EQ(cget(a.seal_exe_label, "-text"), PLACEHOLDER_EXE_TEXT);
    EXPECT_EQ(cget(a.seal_exe_label, "-foreground"), "grey");
    EXPECT_EQ(a.seal_cert_box->text(), PLACEHOLDER_CERT_TEXT);
    EXPECT_EQ(a.seal_pass_box->text(), PLACEHOLDER_PASS_TEXT);
    EXPECT_EQ(cget(a.seal_pass_box->path, "-show"), "") << "the hint is shown in clear";
    EXPECT_EQ(a.seal_pub_box->text(), PLACEHOLDER_PUBL_TEXT);
    EXPECT_EQ(cget(a._seal_sign_btn, "-text"), "Orvisk");
    EXPECT_EQ(log_text(a.seal_log), SEAL_LOG_INITIAL);
}

// Goes from mode 0 to 1, back to 0 and to 1 again, so each frame is hidden once while it holds
// input and then shown again. The values must survive in the hidden entries.
TEST_F(SealPage, ModeSwitchThereAndBackKeepsWhatWasTyped) {
    CompilerApp& a = open_seal_page();
    a.seal_cert_box->set_value("/certs/my signing cert.pfx");
    focus(a.seal_pass_box->path);
    type(a.seal_pass_box->path, {"s", "3", "c", "r", "e", "t"});
    focus(a.seal_cert_box->path);

    choose_mode(a, 1);
    EXPECT_EQ(tk->get_var(a.seal_mode).str(), "Self-Signed Certificate");
    expect_only_shown_above_sign_button(a, a.seal_pub_frame, a.seal_cert_frame);
    // Compares the complete pack options, because packing a frame again must restore its place and
    // its spacing: 60 pixels on both sides, 10 above and none below.
    EXPECT_EQ((*tk)("pack", "info", a.seal_pub_frame).str(),
              "-in " + a.tab_seal +
                  " -anchor center -expand 0 -fill x -ipadx 0 -ipady 0 "
                  "-padx 60 -pady {10 0} -side top");
    // This entry can take the focus only now that its frame is mapped; before the switch the wait
    // in focus() would time out.
    focus(a.seal_pub_box->path);
    type(a.seal_pub_box->path, {"A", "c", "m", "e"});
    focus(a.seal_mode_combo);

    choose_mode(a, 0);
    expect_only_shown_above_sign_button(a, a.seal_cert_frame, a.seal_pub_frame);
    EXPECT_EQ(a.seal_cert_box->get_real_value(), "/certs/my signing cert.pfx");
    EXPECT_EQ(a.seal_pass_box->get_real_value(), "s3cret");
    EXPECT_EQ(cget(a.seal_pass_box->path, "-show"), MASK);

    choose_mode(a, 1);
    expect_only_shown_above_sign_button(a, a.seal_pub_frame, a.seal_cert_frame);
    EXPECT_EQ(a.seal_pub_box->get_real_value(), "Acme");
}

// Runs one entry through a chain of actions and checks the mask, the text, the value and the
// colour after each. Every step starts from the state the previous one left, so the order of the
// table is part of the test.
TEST_F(SealPage, PasswordIsMaskedWheneverItHoldsAValue) {
    CompilerApp& a = open_seal_page();
    const std::string pass = a.seal_pass_box->path;
    const std::string other = a.seal_cert_box->path;
    // The password row's own Clear button, beside the entry.
    const std::string clear =
        (*tk)("grid", "slaves", a.seal_cert_frame, "-row", 1, "-column", 2).str();
    // The button was found by its grid position, so its caption is checked before anything relies
    // on it.
    ASSERT_EQ(cget(clear, "-text"), "Clear");

    // text and value differ only while the hint is displayed: the entry then holds the hint's
    // text, but get_real_value gives an empty string.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool masked;
        std::string text;  // as the entry holds it, the hint included
        std::string value; // get_real_value
        const char* colour;
    };
    const std::string hint = PLACEHOLDER_PASS_TEXT;
    const std::function<void()> focus_in = [&] { focus(pass); };
    const std::function<void()> focus_out = [&] { focus(other); };
    const std::function<void()> press_clear = [&] {
        (*tk)(clear, "invoke");
        pump();
    };
    // The keys are captured by copy because the step runs later, when this lambda's parameter no
    // longer exists.
    const auto typing = [&](std::vector<std::string> keys) {
        return std::function<void()>([&, keys] { type(pass, keys); });
    };
    // Clear while focused brings the hint back although the entry keeps the focus. The next keys x
    // and y must then replace it, giving "xy" and not the hint followed by "xy". Erasing both
    // leaves a masked, empty entry, and the hint returns only when the focus leaves.
    const Step steps[] = {
        {"focus in on the hint", focus_in, true, "", "", INPUT_TEXT_COLOR},
        {"type a password", typing({"p", "w", "space", "9"}), true, "pw 9", "pw 9",
         INPUT_TEXT_COLOR},
        {"focus out with a value", focus_out, true, "pw 9", "pw 9", INPUT_TEXT_COLOR},
        {"focus back in keeps it", focus_in, true, "pw 9", "pw 9", INPUT_TEXT_COLOR},
        {"Clear while focused", press_clear, false, hint, "", "grey"},
        {"type right after Clear", typing({"x", "y"}), true, "xy", "xy", INPUT_TEXT_COLOR},
        {"erase it all", typing({"BackSpace", "BackSpace"}), true, "", "", INPUT_TEXT_COLOR},
        {"focus out while empty", focus_out, false, hint, "", "grey"},
        {"Clear while elsewhere", press_clear, false, hint, "", "grey"},
        {"focus in again", focus_in, true, "", "", INPUT_TEXT_COLOR},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(cget(pass, "-show"), step.masked ? MASK : "") << step.name;
        EXPECT_EQ(a.seal_pass_box->text(), step.text) << step.name;
        EXPECT_EQ(a.seal_pass_box->get_real_value(), step.value) << step.name;
        EXPECT_EQ(cget(pass, "-foreground"), step.colour) << step.name;
    }
    // A password never reaches a log.
    EXPECT_EQ(log_text(a.seal_log), SEAL_LOG_INITIAL);
    EXPECT_EQ(log_text(a.log), INITIAL_LOG_MESSAGE);
}

// Pasting inserts text without a key press, so masking that depended on key events alone would
// show the pasted password in clear.
TEST_F(SealPage, PastingRightAfterClearIsMaskedToo) {
    CompilerApp& a = open_seal_page();
    const std::string pass = a.seal_pass_box->path;
    const std::string clear =
        (*tk)("grid", "slaves", a.seal_cert_frame, "-row", 1, "-column", 2).str();
    focus(pass);
    (*tk)(clear, "invoke");
    // Proves that the mask is off before the paste, so the mask found afterwards must come from
    // the paste itself.
    ASSERT_EQ(cget(pass, "-show"), "");
    (*tk)("clipboard", "clear");
    (*tk)("clipboard", "append", "from clipboard");
    (*tk)("event", "generate", pass, "<<Paste>>");
    pump();
    EXPECT_EQ(cget(pass, "-show"), MASK);
    EXPECT_EQ(a.seal_pass_box->get_real_value(), "from clipboard");
}

// Drops each case on three widgets of the zone, since the pointer may be over any of the nested
// ones. Each target is expected to behave alike.
TEST_F(SealPage, DropZoneTakesExecutablesOnlyAndNeverLogs) {
    CompilerApp& a = make_app();
    const vantrel::testing::TempTree tree("seal-drop");
    const std::string folder = tree.root().string(); // a real folder, not only a name
    // An empty taken means that the drop is refused and the earlier choice stays.
    struct DropCase {
        const char* name;
        std::vector<std::string> files;
        std::optional<std::string> taken;
    };
    // The path with [exec ...] and $y would be altered, or would run a command, if it were
    // evaluated as Tcl; it has to come back character for character.
    const DropCase cases[] = {
        {"capital extension", {"/tmp/apps/TOOL.EXE"}, "/tmp/apps/TOOL.EXE"},
        {"spaces and non-ASCII letters",
         {"/tmp/Mes Programmes/Zoë Ünïcode app.exe"},
         "/tmp/Mes Programmes/Zoë Ünïcode app.exe"},
        {"Tcl metacharacters stay text",
         {"/tmp/x[exec rm -rf ~]$y.exe"},
         "/tmp/x[exec rm -rf ~]$y.exe"},
        {"installer package", {"/tmp/setup.msi"}, std::nullopt},
        {"library", {"/tmp/helper.dll"}, std::nullopt},
        {"folder", {folder}, std::nullopt},
    };
    const std::string before = "/tmp/earlier choice.exe";
    for (const DropCase& c : cases) {
        for (const char* target : {".seal_zone", ".seal_zone_inner", ".seal_zone_path"}) {
            // Set again before each drop, so that a refusal shows as this path and an accepted
            // file from the previous round cannot pass for a new one.
            a._seal_set_exe(before);
            // The binding answers "copy" for refused files too, so the answer says nothing about
            // whether the file was taken.
            EXPECT_EQ(drop(target, c.files), "copy") << c.name << " on " << target;
            pump();
            const std::string expected = c.taken.value_or(before);
            EXPECT_EQ(a._seal_exe_path, expected) << c.name << " on " << target;
            EXPECT_EQ(cget(a.seal_exe_label, "-text"), expected) << c.name << " on " << target;
            // White in refused cases as well, because the label still shows a real path and not
            // the placeholder.
            EXPECT_EQ(cget(a.seal_exe_label, "-foreground"), "#ffffff") << c.name;
        }
    }
    EXPECT_EQ((*tk)("bind", ".seal_zone_image", "<<Drop>>").str(), "")
        << "the illustration takes no drops";
    EXPECT_EQ(log_text(a.seal_log), SEAL_LOG_INITIAL);
    EXPECT_EQ(log_text(a.log), INITIAL_LOG_MESSAGE);
    EXPECT_EQ(a._current_script_path, "");

    // Clear brings the grey placeholder back.
    const std::vector<std::string> buttons = pack_slaves(a.tab_seal + ".exe_row.buttons");
    // The buttons are reached by packing order, so their number and the caption of the second are
    // confirmed before it is pressed.
    ASSERT_EQ(buttons.size(), 2u);
    ASSERT_EQ(cget(buttons[1], "-text"), "Clear");
    (*tk)(buttons[1], "invoke");
    EXPECT_EQ(a._seal_exe_path, "");
    EXPECT_EQ(cget(a.seal_exe_label, "-text"), PLACEHOLDER_EXE_TEXT);
    EXPECT_EQ(cget(a.seal_exe_label, "-foreground"), "grey");
}

TEST_F(SealPage, WindowsBuildHandsItsExecutableOverOnlyWhenTheFileExists) {
    struct HandOff {
        const char* name;
        const char* dist_file; // what the stand-in writes into dist/, nothing when empty
        bool handed_over;
    };
    const HandOff cases[] = {
        {"executable written", "my.tool.exe", true},
        {"nothing written", "", false},
    };
    for (const HandOff& c : cases) {
        FakePython python;
        python.dist_file(c.dist_file);
        const std::filesystem::path project = python.root() / "my project";
        std::filesystem::create_directories(project);
        const std::string script = (project / "my.tool.py").string();
        FakePython::write(script, "print('hi')\n");

        CompilerApp& a = make_app("Windows");
        a._set_script_path(script);
        // An earlier choice makes both outcomes visible: it is replaced on a hand-off and must
        // survive when no file was written.
        const std::string earlier = "/tmp/earlier.exe";
        a._seal_set_exe(earlier);
        (*tk)(a.compile_button, "invoke");
        ASSERT_TRUE(wait_for_build()) << c.name;
        pump();
        ASSERT_NE(log_text(a.log).find("SUCCESS: EXE Created"), std::string::npos) << c.name;

        // Only the last extension of the script is exchanged: my.tool.py becomes dist/my.tool.exe,
        // with the inner dot kept.
        const std::string exe = (project / "dist" / "my.tool.exe").string();
        // The path is remembered in both cases, even when no file exists there.
        EXPECT_EQ(a._last_compiled_exe, exe) << c.name;
        EXPECT_EQ((*tk)(a.notebook, "select").str(), c.handed_over ? a.tab_seal : a.tab_compiler)
            << c.name;
        EXPECT_EQ(a._seal_exe_path, c.handed_over ? exe : earlier) << c.name;
        EXPECT_EQ(cget(a.seal_exe_label, "-text"), c.handed_over ? exe : earlier) << c.name;
    }
}

class SealPageRealDrag : public RealDragTest {};

TEST_F(SealPageRealDrag, ExecutableWithSpacesAndNonAsciiLettersLandsOnTheNestedZone) {
    namespace fs = std::filesystem;
    const vantrel::testing::TempTree tree("seal drag");
    const fs::path file = tree.file("Zoë Ünïcode tool.EXE", "MZ");
    CompilerApp& a = make_app();
    (*tk)(a.notebook, "select", a.tab_seal);
    // The page must be on screen before a pointer can drop anything on its label.
    pump();
    // The path of a new app is empty, so the first non-empty value signals that the drop has
    // arrived.
    const bool landed =
        real_drag(file.string(), a.seal_exe_label, [&] { return !a._seal_exe_path.empty(); });
    ASSERT_TRUE(landed) << "the drop never arrived";
    EXPECT_EQ(a._seal_exe_path, file.string());
    EXPECT_EQ(cget(a.seal_exe_label, "-text"), file.string());
    EXPECT_EQ(log_text(a.seal_log), SEAL_LOG_INITIAL);
}
