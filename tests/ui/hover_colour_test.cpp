// Button colours under the pointer as the X server really draws them: the pointer is moved by
// xdotool and the pixel read back from a screenshot of the display.

#include "app/theme.hpp"
#include "tk_fixture.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

using namespace vantrel;
using namespace vantrel::app;
using vantrel::testing::TkTest;

namespace {

/// Output of a shell command ("" when it cannot run).
std::string run(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            out.append(buffer, n);
        ::pclose(pipe);
    }
    return out;
}

std::string lower(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

} // namespace

class HoverColours : public TkTest {
  protected:
    void SetUp() override {
        TkTest::SetUp();
        if (run("command -v xdotool").empty() || run("command -v import").empty())
            GTEST_SKIP() << "needs xdotool and ImageMagick's import";
    }

    int root_coord(const std::string& widget, const char* what) {
        return std::stoi((*tk)("winfo", what, widget).str());
    }
    void move_pointer(int x, int y) {
        run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y));
        pump(std::chrono::milliseconds(200));
        (*tk)("update");
    }
    /// The colour drawn at a screen point, as "#rrggbb".
    std::string pixel(int x, int y) {
        // txt: prints a "# ImageMagick..." header, then "0,0: (r,g,b)  #RRGGBB  name".
        const std::string text = run("import -window root -crop 1x1+" + std::to_string(x) + "+" +
                                     std::to_string(y) + " -depth 8 txt:- 2>/dev/null");
        const std::size_t line = text.find("\n0,0:");
        const std::size_t hash = line == std::string::npos ? line : text.find('#', line);
        return hash == std::string::npos ? text : lower(text.substr(hash, 7));
    }
    /// The colour drawn at the button's top-left inner corner (away from its text), with the
    /// pointer resting on the button's middle.
    std::string colour_under_pointer(const std::string& button) {
        const int x = root_coord(button, "rootx"), y = root_coord(button, "rooty");
        move_pointer(x + root_coord(button, "width") / 2, y + root_coord(button, "height") / 2);
        return pixel(x + 2, y + 2);
    }
    std::string colour_away(const std::string& button) {
        move_pointer(0, 0);
        return pixel(root_coord(button, "rootx") + 2, root_coord(button, "rooty") + 2);
    }
};

TEST_F(HoverColours, EachKindOfButtonShowsItsOwnColourUnderThePointer) {
    CompilerApp& a = make_app("Linux");
    (*tk)("wm", "geometry", ".", "+0+0");
    (*tk)("raise", ".");
    pump(std::chrono::milliseconds(200));
    ASSERT_EQ((*tk)("tk", "windowingsystem").str(), "x11");

    const std::string buttons = a.tab_compiler + ".form.script_buttons";
    std::string browse, clear;
    std::vector<std::string> children;
    tk::split_list((*tk)("winfo", "children", buttons).str(), children);
    for (const std::string& child : children)
        (cget(child, "-text") == "Browse" ? browse : clear) = child;

    struct Row {
        const char* name;
        std::string button;
        const char* hovered;
        const char* normal;
    };
    for (const Row& row :
         {Row{"Clear", clear, CLEAR_BUTTON_HOVER_COLOR, CLEAR_BUTTON_COLOR},
          Row{"secondary Browse", browse, BUTTON_COLOR, BUTTON_COLOR},
          Row{"primary Compile", a.compile_button, BUTTON_HOVER_COLOR, BUTTON_COLOR}}) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(colour_under_pointer(row.button), lower(row.hovered));
        EXPECT_EQ(colour_away(row.button), lower(row.normal));
    }
}
