// The window as a person sees it: title, size, header, pages, styles and button colours.

#include "app/theme.hpp"
#include "tk_fixture.hpp"
#include "widgets/placeholder_entry.hpp"

#include <string>
#include <vector>

using namespace vantrel;
using namespace vantrel::app;
using vantrel::testing::TkTest;

// Adds nothing to TkTest; the name only groups these tests, which reach the interpreter through
// the `tk` pointer.
class MainWindow : public TkTest {};

TEST_F(MainWindow, HasTitleSizeBackgroundAndTwoPages) {
    CompilerApp& a = make_app();
    EXPECT_EQ((*tk)("wm", "title", ".").str(), APP_TITLE);
    EXPECT_EQ(cget(".", "-background"), "#001130");
    // Tk reports a width of 1 until a window has been laid out, so this size also shows that
    // make_app returns only after the layout is done.
    EXPECT_EQ((*tk)("winfo", "width", ".").str(), "900");
    EXPECT_EQ((*tk)("winfo", "height", ".").str(), "840");
    // Tk answers with a Tcl list. The paths hold no blanks, so the list is the two paths joined by
    // one space, and the comparison fixes the order of the pages too.
    EXPECT_EQ((*tk)(a.notebook, "tabs").str(), a.tab_compiler + " " + a.tab_seal);
    EXPECT_EQ((*tk)(a.notebook, "tab", a.tab_compiler, "-text").str(), "  Vantrel  ");
    EXPECT_EQ((*tk)(a.notebook, "tab", a.tab_seal, "-text").str(), "  Orvisk  ");
    // Without a further argument, `select` changes nothing and returns the page now in front.
    EXPECT_EQ((*tk)(a.notebook, "select").str(), a.tab_compiler);
    // The scaling is pixels per point: at 1.4 a 10 point font is 14 pixels high. Tk keeps it as a
    // rounded screen size in millimetres, so it does not read back exactly.
    EXPECT_NEAR(std::stod((*tk)("tk", "scaling").str()), 1.4, 0.01);
}

TEST_F(MainWindow, HeaderShowsTheLogoScaledToItsHeightAndTheSignature) {
    CompilerApp& a = make_app();
    // ASSERT ends the test here, so the optional is not dereferenced while empty.
    ASSERT_TRUE(a.logo.has_value());
    EXPECT_EQ((*tk)("image", "height", *a.logo).str(), std::to_string(LOGO_MAX_HEIGHT));
    // `pack slaves` lists the widgets in packing order, so this fixes the order from the top down
    // as well as which widgets there are.
    EXPECT_EQ((*tk)("pack", "slaves", ".").str(), ".logo .signature .notebook");
    EXPECT_EQ(cget(".signature", "-foreground"), "#02bf4e");
    ASSERT_TRUE(a.dnd_image_ref.has_value());
    EXPECT_EQ((*tk)("image", "height", *a.dnd_image_ref).str(),
              std::to_string(DND_IMAGE_MAX_HEIGHT));
}

// The images are drawn at the size they are shown: without the resampler nothing is lost.
TEST_F(MainWindow, WithoutTheResamplerTheImagesAndTheIconStillShow) {
    app::HostConfig host = host_config("Linux");
    host.image_support = false;
    CompilerApp& a = make_app(host);
    ASSERT_TRUE(a.logo.has_value());
    EXPECT_EQ((*tk)("image", "height", *a.logo).str(), std::to_string(LOGO_MAX_HEIGHT));
    ASSERT_TRUE(a.dnd_image_ref.has_value());
    EXPECT_EQ((*tk)("image", "height", *a.dnd_image_ref).str(),
              std::to_string(DND_IMAGE_MAX_HEIGHT));
    ASSERT_TRUE(a.window_icon.has_value()) << "the icon does not need the resampler";
    EXPECT_EQ((*tk)("image", "width", *a.window_icon).str(), "256");
}

TEST_F(MainWindow, WithoutResourceFilesDecorationsAreLeftOutSilently) {
    app::HostConfig host = host_config("Linux");
    // The folder does not exist, so every picture is missing at once.
    host.resource_dir = "/nonexistent-vantrel-resources";
    CompilerApp& a = make_app(host);
    EXPECT_FALSE(a.logo.has_value());
    EXPECT_FALSE(a.window_icon.has_value()) << "no file, no icon";
    // The whole log is compared, so a warning about a missing picture, even one added after the
    // greeting, would fail here.
    EXPECT_EQ(log_text(a.log), INITIAL_LOG_MESSAGE);
}

TEST_F(MainWindow, StylesUseTheClamThemeAndTheProgramColours) {
    // The returned app is not needed: ttk styles belong to the interpreter and are read by name.
    make_app();
    EXPECT_EQ((*tk)("ttk::style", "theme", "use").str(), "clam");
    EXPECT_EQ((*tk)("ttk::style", "configure", "Vantrel.TNotebook", "-background").str(),
              "#001130");
    EXPECT_EQ((*tk)("ttk::style", "configure", "Vantrel.TNotebook.Tab", "-padding").str(), "18 6");
    // `lookup` with a state asks the style's map before its configured value. The plain tab
    // foreground is #39C49F, so white can only come from an entry for `selected`.
    EXPECT_EQ(
        (*tk)("ttk::style", "lookup", "Vantrel.TNotebook.Tab", "-foreground", "selected").str(),
        "#ffffff");
    EXPECT_EQ(
        (*tk)("ttk::style", "configure", "Vantrel.Horizontal.TProgressbar", "-troughcolor").str(),
        "#0c1a3a");
    EXPECT_EQ(
        (*tk)("ttk::style", "configure", "Vantrel.Horizontal.TProgressbar", "-thickness").str(),
        "14");
}

TEST_F(MainWindow, CompileButtonTextFollowsTheHost) {
    // FreeBSD stands for a system with no text of its own: it must get the same wording as Linux.
    const std::pair<const char*, const char*> cases[] = {{"Windows", "Compile"},
                                                         {"Darwin", "Generate .app"},
                                                         {"Linux", "Generate Binary"},
                                                         {"FreeBSD", "Generate Binary"}};
    for (const auto& [system, text] : cases) {
        // Each turn builds another app, so the button's path is taken from the new one.
        CompilerApp& a = make_app(system);
        EXPECT_EQ(cget(a.compile_button, "-text"), text) << system;
    }
}

TEST_F(MainWindow, ButtonsChangeColourUnderTheMouse) {
    CompilerApp& a = make_app();
    // The button is found by its place: index 1 is the second widget packed in the row. The text
    // check that follows catches a changed order before the colours are compared.
    const std::string clear =
        (*tk)("lindex", (*tk)("pack", "slaves", a.tab_compiler + ".form.script_buttons"), 1).str();
    EXPECT_EQ(cget(clear, "-text"), "Clear");
    EXPECT_EQ(cget(clear, "-background"), "#c0392b");
    (*tk)("event", "generate", clear, "<Enter>");
    // `event generate` handles the event before it returns, so the new colour can be read without
    // running the loop.
    EXPECT_EQ(cget(clear, "-background"), "#e74c3c");
    (*tk)("event", "generate", clear, "<Leave>");
    EXPECT_EQ(cget(clear, "-background"), "#c0392b");

    // Tk paints a button in its active state with -activebackground, while the program's own
    // binding sets -background. Both must hold the same colour, or the hover colour would depend
    // on which of them is showing.
    EXPECT_EQ(cget(a.compile_button, "-activebackground"), "#57e8c0");
    EXPECT_EQ(cget(a.compile_button, "-padx"), "20");
    (*tk)("event", "generate", a.compile_button, "<Enter>");
    EXPECT_EQ(cget(a.compile_button, "-background"), "#57e8c0");
    (*tk)("event", "generate", a.compile_button, "<Leave>");
    EXPECT_EQ(cget(a.compile_button, "-background"), "#39C49F");
}

TEST_F(MainWindow, WidgetsShowTheColoursAndFontsOfTheDesign) {
    CompilerApp& a = make_app();
    const std::string form = a.tab_compiler + ".form";
    std::string clear;
    std::vector<std::string> buttons;
    // Before `::` the language looks only for namespaces and types, so this names the namespace
    // although `tk` is also the interpreter pointer.
    tk::split_list((*tk)("winfo", "children", form + ".script_buttons").str(), buttons);
    for (const std::string& button : buttons)
        if (cget(button, "-text") == "Clear")
            clear = button;
    // An empty path must not get into the table: the loop below calls front() on each widget name,
    // which is undefined for an empty string.
    ASSERT_FALSE(clear.empty());

    // The design's values written out, not the constants that set them: a mistyped constant
    // must show here. A window path is read with cget, anything else is a ttk style.
    struct Row {
        std::string widget;
        const char* option;
        const char* value;
    };
    // Fonts compare as text, so spelling counts: `{Segoe UI Bold} 11` names a family, `{Segoe UI}
    // 11 bold` adds a style. Braces keep a family name with blanks as one list element; Consolas
    // needs none.
    const Row rows[] = {
        {".signature", "-font", "{Segoe UI Bold} 11"},
        {form + ".script_label", "-foreground", "#39C49F"},
        {form + ".script_label", "-font", "{Segoe UI} 10"},
        {form + ".icon_label", "-foreground", "#39C49F"},
        {form + ".icon_label", "-font", "{Segoe UI} 10"},
        {".script_zone", "-background", "#0c1a3a"},
        {".script_zone", "-highlightbackground", "#39C49F"},
        {a.script_path_label, "-foreground", "grey"},
        {a.script_path_label, "-font", "{Segoe UI} 10"},
        {a.icon_box->path, "-background", "#0c1a3a"},
        {a.icon_box->path, "-insertbackground", "#ffffff"},
        {a.icon_box->path, "-highlightbackground", "#39C49F"},
        {a.icon_box->path, "-font", "{Segoe UI} 10"},
        {a.data_listbox, "-foreground", "grey"},
        {a.data_listbox, "-selectbackground", "#1a3a6a"},
        {a.data_listbox, "-selectforeground", "#ffffff"},
        {clear, "-foreground", "#ffffff"},
        {clear, "-font", "{Segoe UI} 11 bold"},
        {a.compile_button, "-foreground", "#000000"},
        {a.compile_button, "-font", "{Segoe UI} 11 bold"},
        {a.progress_label, "-foreground", "#39C49F"},
        {a.progress_label, "-font", "{Segoe UI} 9"},
        {a.tab_compiler + ".footer", "-foreground", "#7f8c8d"},
        {a.tab_compiler + ".footer", "-font", "{Segoe UI} 9"},
        {a.log, "-background", "#191919"},
        {a.log, "-foreground", "#39C49F"},
        {a.log, "-font", "Consolas 10"},
        {a.seal_log, "-background", "#191919"},
        {a.tab_seal + ".footer", "-foreground", "#7f8c8d"},
        {a.seal_mode_combo, "-font", "{Segoe UI} 10"},
        {"Vantrel.TNotebook.Tab", "-background", "#0c1a3a"},
        {"Vantrel.TNotebook.Tab", "-foreground", "#39C49F"},
        {"Vantrel.TNotebook.Tab", "-font", "{Segoe UI} 11 bold"},
        {"Vantrel.Horizontal.TProgressbar", "-background", "#39C49F"},
        {"Vantrel.Horizontal.TProgressbar", "-bordercolor", "#39C49F"},
        {"TCombobox", "-fieldbackground", "#0c1a3a"},
        {"TCombobox", "-foreground", "#ffffff"},
        {"TCombobox", "-arrowcolor", "#39C49F"},
    };
    // Only the first character decides: `.signature` is read as a widget, while
    // `Vantrel.TNotebook.Tab` has dots further on and is read as a style.
    for (const Row& row : rows) {
        const std::string shown =
            row.widget.front() == '.'
                ? cget(row.widget, row.option)
                : (*tk)("ttk::style", "configure", row.widget, row.option).str();
        // EXPECT lets the loop go on, so one run lists all the wrong values, each with its widget
        // and option.
        EXPECT_EQ(shown, row.value) << row.widget << " " << row.option;
    }
}
