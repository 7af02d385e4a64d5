// The placeholder entry driven by real focus changes and key presses.

#include "app/theme.hpp"
#include "tk_fixture.hpp"
#include "widgets/placeholder_entry.hpp"

#include <memory>

using namespace vantrel;
using vantrel::testing::TkTest;
using vantrel::widgets::PlaceholderEntry;

namespace {

// The hint is lowercase letters so a case can also type it key by key. GREY differs from WHITE
// because the colour is what tells a shown hint from the same word typed by a person.
constexpr const char* HINT = "hint";
constexpr const char* GREY = "grey";
constexpr const char* WHITE = app::INPUT_TEXT_COLOR;

// Option names and values alternate, as Tk's own widget commands take them. The foreground is the
// colour of values; a new entry still starts in GREY because it opens on the hint.
std::vector<tk::Obj> standard_options() {
    return {"-background",
            app::INPUT_BG_COLOR,
            "-foreground",
            app::INPUT_TEXT_COLOR,
            "-font",
            app::FONT_ENTRY,
            "-borderwidth",
            0,
            "-highlightthickness",
            1,
            "-highlightbackground",
            app::INPUT_BORDER_COLOR};
}

/// What a person does to the entry, one step at a time.
struct Step {
    // Only type, key, paste and select_elsewhere read `text`; the other kinds leave it empty.
    enum Kind { focus_in, focus_out, type, key, reset, paste, select_elsewhere, middle_click } kind;
    std::string text; ///< typed characters, a keysym, the clipboard or the selection
};
Step In() {
    return {Step::focus_in, ""};
}
Step Out() {
    return {Step::focus_out, ""};
}
Step Type(std::string text) {
    return {Step::type, std::move(text)};
}
Step Key(std::string keysym) {
    return {Step::key, std::move(keysym)};
}
Step Reset() {
    return {Step::reset, ""};
}
Step Paste(std::string text) {
    return {Step::paste, std::move(text)};
}
/// Selects `text` in the other entry, which makes it the primary selection.
Step SelectElsewhere(std::string text) {
    return {Step::select_elsewhere, std::move(text)};
}
Step MiddleClick() {
    return {Step::middle_click, ""};
}

} // namespace

// Drives one entry through real X focus changes and generated events. A test calls make_entry
// first, because run, shown and colour all work on that entry.
class PlaceholderEntryTest : public TkTest {
  protected:
    /// The entry to test and a second one to take the focus away to, in the mapped main window.
    void make_entry(bool bind_focus = true, std::vector<tk::Obj> options = standard_options()) {
        // With bind_focus false the test has to bind the focus events itself, or nothing clears
        // the hint on focus in.
        entry = std::make_unique<PlaceholderEntry>(*tk, ".e", HINT, GREY, options, bind_focus);
        (*tk)("entry", ".other");
        (*tk)("pack", ".e");
        (*tk)("pack", ".other");
        // Focus changes arrive from the X server; a probe tag at the end of the entry's tags
        // counts them, so a step waits for exactly its own event.
        std::vector<std::string> tags;
        // Tk runs an event's bindings in tag order. With the probe last, the handlers on the
        // entry's earlier tags have already run when a counter rises, and the probe does not
        // disturb bindings made on .e itself.
        tk::split_list((*tk)("bindtags", ".e").str(), tags);
        tags.push_back("FocusProbe");
        (*tk)("bindtags", ".e", tk::Obj::list(tags));
        tk->bind("FocusProbe", "<FocusIn>", tk->command([this] { ++focus_ins; }));
        tk->bind("FocusProbe", "<FocusOut>", tk->command([this] { ++focus_outs; }));
        (*tk)("update");
    }

    // Returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this
    // function: a caller that must stop checks HasFatalFailure. The closing update handles what
    // the step left queued, so text and colour can be read straight afterwards.
    void run(const Step& step) {
        switch (step.kind) {
        case Step::focus_in: {
            // The count is taken before the focus is asked for, so an earlier event cannot satisfy
            // the wait: after one In() it is 1, and the next In() waits for 2.
            const int before = focus_ins;
            (*tk)("focus", "-force", ".e");
            ASSERT_TRUE(pump_until([&] { return focus_ins > before; })) << "no FocusIn";
            break;
        }
        case Step::focus_out: {
            const int before = focus_outs;
            (*tk)("focus", "-force", ".other");
            ASSERT_TRUE(pump_until([&] { return focus_outs > before; })) << "no FocusOut";
            break;
        }
        case Step::type:
            // Letters and digits are their own keysym names, but a blank has to be given as
            // "space". Punctuation has names of its own too, so typed text here keeps to letters,
            // digits and blanks.
            for (char c : step.text)
                press(c == ' ' ? std::string("space") : std::string(1, c));
            break;
        case Step::key:
            // The whole text is one keysym: "Shift_L" is a single key, not seven.
            press(step.text);
            break;
        case Step::reset:
            // A direct call with no event behind it, so it works the same with or without the
            // focus.
            entry->reset();
            break;
        // Appending adds to what the clipboard holds, hence the clear first. The "--" keeps a text
        // that begins with a dash from being read as an option.
        case Step::paste:
            (*tk)("clipboard", "clear");
            (*tk)("clipboard", "append", "--", step.text);
            (*tk)("event", "generate", ".e", "<<Paste>>");
            break;
        // The focus stays where it is; only the selection changes hands, so a hint shown in the
        // entry under test is left alone by this step.
        case Step::select_elsewhere:
            (*tk)(".other", "delete", 0, "end");
            (*tk)(".other", "insert", 0, step.text);
            (*tk)(".other", "selection", "range", 0, "end");
            break;
        // Tk's Entry class pastes the primary selection on the release, and only if the pointer
        // has not moved since the press. That is why both events are sent, at the same point.
        case Step::middle_click:
            (*tk)("event", "generate", ".e", "<ButtonPress-2>", "-x", 5, "-y", 5);
            (*tk)("event", "generate", ".e", "<ButtonRelease-2>", "-x", 5, "-y", 5);
            break;
        }
        (*tk)("update");
    }
    // Tk directs key events to the window that has the focus, so the entry needs an In() step
    // before it can be typed into. `state` is the X modifier mask, 0 for a plain key.
    void press(const std::string& keysym, int state = 0) {
        (*tk)("event", "generate", ".e", "<KeyPress>", "-keysym", keysym, "-state", state);
        (*tk)("event", "generate", ".e", "<KeyRelease>", "-keysym", keysym, "-state", state);
    }

    // What the widget holds, hint included; get_real_value is the one that leaves the hint out.
    std::string shown() { return entry->text(); }
    std::string colour() { return cget(".e", "-foreground"); }

    std::unique_ptr<PlaceholderEntry> entry;
    // These only grow, so a step compares them with an earlier reading and never with a fixed
    // number.
    int focus_ins = 0;
    int focus_outs = 0;
    int clears = 0; ///< runs of a caller's own focus handlers
    int adds = 0;
};

// The steps run on a new entry and the other fields describe it after the last one. `shown` and
// `real_value` differ when the text on show is the hint.
struct StateCase {
    const char* name;
    std::vector<Step> steps;
    const char* shown;
    const char* colour;
    const char* real_value;
};
// Lets GoogleTest name the case in its messages instead of dumping the bytes of the struct.
void PrintTo(const StateCase& c, std::ostream* os) {
    *os << c.name;
}

class PlaceholderStates : public PlaceholderEntryTest,
                          public ::testing::WithParamInterface<StateCase> {};

TEST_P(PlaceholderStates, EndsShowingTheExpectedTextColourAndValue) {
    const StateCase& c = GetParam();
    make_entry();
    for (const Step& step : c.steps) {
        run(step);
        // Without this, a focus change that never came would let the later steps run against the
        // wrong widget and bury the real cause.
        if (HasFatalFailure())
            return;
    }
    EXPECT_EQ(shown(), c.shown);
    EXPECT_EQ(colour(), c.colour);
    EXPECT_EQ(entry->get_real_value(), c.real_value);
}

// Text equal to the hint counts as no value whatever its colour: after In, Type("hint"), Out the
// field reads "hint" in WHITE with the value "", and the next In empties it. One letter more,
// "hints", is a value. Case names become part of the test names, so they must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    FocusAndTyping, PlaceholderStates,
    ::testing::Values(
        StateCase{"CreatedShowingTheHint", {}, HINT, GREY, ""},
        StateCase{"FocusInOnTheHintEmptiesIt", {In()}, "", WHITE, ""},
        StateCase{"FocusOutEmptyBringsTheHintBack", {In(), Out()}, HINT, GREY, ""},
        StateCase{"TypedValueIsTheValue", {In(), Type("abc")}, "abc", WHITE, "abc"},
        StateCase{
            "FocusOutKeepsAValueAndItsColour", {In(), Type("abc"), Out()}, "abc", WHITE, "abc"},
        StateCase{"FocusInAgainKeepsAValue", {In(), Type("abc"), Out(), In()}, "abc", WHITE, "abc"},
        StateCase{
            "SpacesAroundAValueAreKept", {In(), Type(" a b  "), Out()}, " a b  ", WHITE, " a b  "},
        StateCase{"OnlySpacesAreAValueToo", {In(), Type("   "), Out()}, "   ", WHITE, "   "},
        StateCase{"TypingTheHintItselfIsNoValue", {In(), Type("hint"), Out()}, HINT, WHITE, ""},
        StateCase{"NextFocusInClearsATypedHint", {In(), Type("hint"), Out(), In()}, "", WHITE, ""},
        StateCase{
            "TypingOnAfterTheHintWordsAppends", {In(), Type("hints")}, "hints", WHITE, "hints"},
        StateCase{
            "ResetWhileFocusedShowsTheHintAtOnce", {In(), Type("abc"), Reset()}, HINT, GREY, ""},
        StateCase{"ResetWhileFocusedThenTypingGivesOnlyTheTypedText",
                  {In(), Type("abc"), Reset(), Type("xy")},
                  "xy",
                  WHITE,
                  "xy"},
        StateCase{"ResetWhileFocusedThenALeadingSpaceIsKept",
                  {In(), Type("abc"), Reset(), Type(" a")},
                  " a",
                  WHITE,
                  " a"},
        StateCase{"ResetWhileFocusedThenPastingGivesOnlyThePaste",
                  {In(), Type("abc"), Reset(), Paste("pasted [text]")},
                  "pasted [text]",
                  WHITE,
                  "pasted [text]"},
        StateCase{"ResetWhileFocusedThenInsertKeyGivesOnlyTheSelection",
                  {In(), Type("abc"), Reset(), SelectElsewhere("picked"), Key("Insert")},
                  "picked",
                  WHITE,
                  "picked"},
        StateCase{"MiddleClickPasteIntoAnUnfocusedHintGivesOnlyTheSelection",
                  {SelectElsewhere("picked"), MiddleClick()},
                  "picked",
                  WHITE,
                  "picked"},
        StateCase{
            "ResetHintStaysThroughKeysThatTypeNothing",
            {In(), Type("abc"), Reset(), Key("Left"), Key("Return"), Key("Shift_L"), Key("Escape")},
            HINT,
            GREY,
            ""},
        StateCase{"ResetHintStaysWhenTheFocusLeaves",
                  {In(), Type("abc"), Reset(), Out()},
                  HINT,
                  GREY,
                  ""},
        StateCase{"ResetHintGoesWhenTheFocusReturns",
                  {In(), Type("abc"), Reset(), Out(), In()},
                  "",
                  WHITE,
                  ""},
        StateCase{
            "ResetWithoutFocusShowsTheHint", {In(), Type("abc"), Out(), Reset()}, HINT, GREY, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaceholderEntryTest, AnAltChordOverTheHintTypesNothingAndLeavesTheHint) {
    make_entry();
    run(In());
    run(Type("abc"));
    // The focus is still in the entry here, so the next key decides whether the hint goes.
    entry->reset();
    press("x", 8); // Mod1, Alt on X11: the Entry class ignores it
    EXPECT_EQ(shown(), HINT);
    EXPECT_EQ(colour(), GREY);
    // "y" alone, not "hinty", shows that the ignored chord left the hint ready to be replaced.
    press("y");
    EXPECT_EQ(shown(), "y");
}

TEST_F(PlaceholderEntryTest, TakesAnyEntryOptionButDrawsValuesInTheRealTextColour) {
    tk->set_var("::entry_text", "");
    // The red foreground is expected to give way to GREY for the hint and WHITE for a value.
    make_entry(true, {"-foreground", "red", "-width", 7, "-justify", "right", "-show", "*",
                      "-textvariable", "::entry_text"});
    EXPECT_EQ(cget(".e", "-width"), "7");
    EXPECT_EQ(cget(".e", "-justify"), "right");
    EXPECT_EQ(cget(".e", "-show"), "*");
    // Tk keeps the variable equal to the entry's text, so code reading the variable sees the hint
    // as if it were input. -show changes only what is drawn, not this text.
    EXPECT_EQ(tk->get_var("::entry_text").str(), HINT);
    EXPECT_EQ(colour(), GREY);
    EXPECT_EQ(entry->default_fg_color, WHITE);
    run(In());
    EXPECT_EQ(colour(), WHITE);
    run(Type("ok"));
    EXPECT_EQ(tk->get_var("::entry_text").str(), "ok");
}

TEST_F(PlaceholderEntryTest, ACallerTakingTheFocusEventsRunsEachHandlerOncePerEvent) {
    make_entry(/*bind_focus=*/false);
    // Members, not locals: the commands outlive this body until the interpreter goes.
    tk->bind(".e", "<FocusIn>", tk->command([this] {
        ++clears;
        entry->_clear_placeholder();
    }));
    tk->bind(".e", "<FocusOut>", tk->command([this] {
        ++adds;
        entry->_add_placeholder();
    }));

    run(In());
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(shown(), "");
    run(Out());
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(shown(), HINT);

    // The caller's bindings on the widget leave typing over a reset hint working.
    run(In());
    // Reset brings the hint back with no focus event, and typing then removes it without one. The
    // counters therefore stay at 2 clears (two In steps) and 1 add (one Out).
    entry->reset();
    run(Type("pw"));
    EXPECT_EQ(shown(), "pw");
    EXPECT_EQ(colour(), WHITE);
    EXPECT_EQ(clears, 2);
    EXPECT_EQ(adds, 1);
}

TEST_F(PlaceholderEntryTest, WithoutItsFocusBindingsTheHintStaysOnFocusIn) {
    make_entry(/*bind_focus=*/false);
    // The probe tag does not depend on bind_focus, so this step still sees its FocusIn although
    // nothing acts on it.
    run(In());
    EXPECT_EQ(shown(), HINT);
    EXPECT_EQ(colour(), GREY);
}
