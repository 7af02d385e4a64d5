// Files and folders dropped onto the build page's data list: what gets listed, the border that
// shows a drag is over the list, where the list sits, and what PyInstaller then receives.

#include "../fake_python.hpp"
#include "../temp_tree.hpp"
#include "app/theme.hpp"
#include "real_drag.hpp"

#include <filesystem>

namespace fs = std::filesystem;
using namespace vantrel;
using namespace vantrel::app;
using vantrel::testing::FakePython;
using Strings = std::vector<std::string>;

class DataDrop : public vantrel::testing::RealDragTest {
  protected:
    /// Builds the app and finds the list and the bordered frame it is packed in.
    CompilerApp& make_app() {
        CompilerApp& a = RealDragTest::make_app();
        list_path = a.data_listbox;
        Strings pack;
        tk::split_list((*tk)("pack", "info", list_path).str(), pack);
        const auto in = std::find(pack.begin(), pack.end(), "-in");
        frame_path = in != pack.end() && in + 1 != pack.end() ? *(in + 1) : "";
        return a;
    }

    Strings data_items() {
        Strings items;
        tk::split_list((*tk)(compiler->data_listbox, "get", 0, "end").str(), items);
        return items;
    }
    std::string data_colour() { return cget(compiler->data_listbox, "-foreground"); }

    /// Runs `widget`'s binding for `event` (tkdnd's <<DropEnter>> or <<DropLeave>>) as tkdnd
    /// does, at global level; our bindings use none of its %-codes.
    std::string run_binding(const std::string& widget, const std::string& event) {
        const std::string script = (*tk)("bind", widget, event).str();
        EXPECT_FALSE(script.empty()) << widget << " has no " << event << " binding";
        return (*tk)("uplevel", "#0", script).str();
    }

    /// The frame's border as "<thickness> <colour> <focus colour>".
    std::string border() {
        return cget(frame_path, "-highlightthickness") + " " +
               cget(frame_path, "-highlightbackground") + " " + cget(frame_path, "-highlightcolor");
    }
    /// The list's place and size on the screen.
    std::string list_geometry() {
        (*tk)("update", "idletasks");
        return (*tk)("winfo", "geometry", list_path).str() + " " +
               (*tk)("winfo", "rootx", list_path).str() + "," +
               (*tk)("winfo", "rooty", list_path).str();
    }

    std::string log_now() { return log_text(compiler->log); }

    vantrel::testing::TempTree tree{"data drop"};
    std::string list_path;
    std::string frame_path;
};

TEST_F(DataDrop, DroppedFilesAndFoldersReplaceThePlaceholderInOrderAndAreListedOnce) {
    make_app();
    const std::string folder = tree.folder("proj/assets");
    const std::string b = tree.file("proj/b.txt");
    const std::string a = tree.file("proj/a.txt");
    const std::string c = tree.file("proj/c.json");

    EXPECT_EQ(drop(list_path, {folder, b, a}), "copy");
    EXPECT_EQ(data_items(), (Strings{folder, b, a}));
    EXPECT_EQ(data_colour(), "#ffffff");

    // Dropped again beside a new one, and a name twice in one drop: each listed once, and the
    // frame's border takes drops as well as the list.
    EXPECT_EQ(drop(frame_path, {a, c, folder, c}), "copy");
    EXPECT_EQ(data_items(), (Strings{folder, b, a, c}));

    // Add and drop share one list: Clear brings the placeholder back and a drop replaces it.
    compiler->clear_data_files();
    drop(list_path, {c});
    EXPECT_EQ(data_items(), Strings{c});
    EXPECT_EQ(data_colour(), "#ffffff");

    EXPECT_EQ(log_now(), INITIAL_LOG_MESSAGE) << "the list shows what was added; the log does not";
}

TEST_F(DataDrop, NamesWithBracesDollarsBracketsBlanksAndNonAsciiLettersArriveWhole) {
    FakePython fake;
    CompilerApp& a = make_app();
    a._set_script_path(tree.file("proj/tool.py", "print(1)\n"));
    const Strings names = {
        tree.file("proj/{braced} name.txt"),
        tree.file("proj/un}balanced{ $HOME [exec touch pwned].cfg"),
        tree.folder("proj/Über café [v2] {x}"),
        tree.file("proj/back\\slash;semi\"quote.txt"),
    };
    drop(list_path, names);
    EXPECT_EQ(data_items(), names);
    EXPECT_FALSE(fs::exists("pwned")) << "a dropped name ran as script";

    a.compile_thread();
    ASSERT_TRUE(wait_for_build());
    const Strings argv = fake.argv();
    for (const std::string& target :
         {names[0] + ":.", names[1] + ":.", names[2] + ":Über café [v2] {x}", names[3] + ":."})
        EXPECT_TRUE(std::find(argv.begin(), argv.end(), target) != argv.end())
            << "no argument " << target;
}

TEST_F(DataDrop, TheBorderShowsADragOverEitherPartAndGoesBackOnLeaveAndOnDrop) {
    make_app();
    const std::string normal = "1 #39C49F #39C49F";
    const std::string over = std::to_string(DROP_TARGET_BORDER) + " " + DROP_TARGET_BORDER_COLOR +
                             " " + DROP_TARGET_BORDER_COLOR;
    ASSERT_NE(std::string(DROP_TARGET_BORDER_COLOR), std::string(INPUT_BORDER_COLOR));
    EXPECT_EQ(border(), normal);
    const std::string resting = list_geometry();

    for (const std::string& target : {frame_path, list_path}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(run_binding(target, "<<DropEnter>>"), "copy");
        EXPECT_EQ(border(), over);
        EXPECT_EQ(list_geometry(), resting) << "the list moved while the border grew";
        run_binding(target, "<<DropLeave>>");
        EXPECT_EQ(border(), normal);

        run_binding(target, "<<DropEnter>>");
        drop(target, {tree.file("dropped from " + target.substr(1))});
        EXPECT_EQ(border(), normal) << "tkdnd sends no <<DropLeave>> after a drop";
        EXPECT_EQ(list_geometry(), resting);
    }
    EXPECT_EQ(data_items().size(), 2u);
}

TEST_F(DataDrop, TheListSitsInTheFormAboveThePageAndKeepsItsTabPlace) {
    CompilerApp& a = make_app();
    const std::string form = a.tab_compiler + ".form";
    // tkdnd 2.6 on X11 delivers drops only to children of the toplevel.
    EXPECT_EQ((*tk)("winfo", "parent", frame_path).str(), ".");
    EXPECT_EQ((*tk)("winfo", "parent", list_path).str(), ".");
    Strings grid;
    tk::split_list((*tk)("grid", "info", frame_path).str(), grid);
    ASSERT_GE(grid.size(), 6u);
    EXPECT_EQ((Strings{grid.begin(), grid.begin() + 6}),
              (Strings{"-in", form, "-column", "1", "-row", "2"}));

    // Drawn above the page: the list is what the pointer finds at its own centre and at the
    // frame's border.
    (*tk)("update");
    auto found_at = [&](const std::string& w, int dx, int dy) {
        const int x = std::stoi((*tk)("winfo", "rootx", w).str()) + dx;
        const int y = std::stoi((*tk)("winfo", "rooty", w).str()) + dy;
        return (*tk)("winfo", "containing", x, y).str();
    };
    const int width = std::stoi((*tk)("winfo", "width", list_path).str());
    EXPECT_EQ(found_at(list_path, width / 2, 10), list_path);
    EXPECT_EQ(found_at(frame_path, 2, 2), frame_path);

    // Tab walks the form in its visual order: icon Clear, the list, Add.
    auto child = [&](const std::string& column, std::size_t index) {
        Strings children;
        tk::split_list((*tk)("winfo", "children", form + "." + column).str(), children);
        return children.at(index);
    };
    const std::string icon_clear = child("icon_buttons", 1);
    const std::string add = child("data_buttons", 0);
    auto key = [&](const std::string& from, const std::string& event) {
        (*tk)("focus", "-force", from);
        (*tk)("event", "generate", from, event);
        (*tk)("update");
        return (*tk)("focus").str();
    };
    EXPECT_EQ(key(icon_clear, "<Tab>"), list_path);
    EXPECT_EQ(key(list_path, "<Tab>"), add);
    EXPECT_EQ(key(add, "<Shift-Tab>"), list_path);
    EXPECT_EQ(key(list_path, "<Shift-Tab>"), icon_clear);
    // Tk's own walk leaves the list out, so the end of the window does not reach it again.
    Strings walk{icon_clear};
    while (walk.size() < 100) {
        walk.push_back((*tk)("tk_focusNext", walk.back()).str());
        if (walk.back() == icon_clear)
            break;
    }
    EXPECT_EQ(walk.back(), icon_clear);
    EXPECT_TRUE(std::find(walk.begin(), walk.end(), list_path) == walk.end())
        << "Tab reaches the list a second time at the end of the window";
}

TEST_F(DataDrop, ARealDragOfAFolderAndTwoFilesListsAllThreeAndBundlesThem) {
    FakePython fake;
    CompilerApp& a = make_app();
    const std::string script = tree.file("proj/tool.py", "print(1)\n");
    const std::string folder = tree.folder("proj/my assets");
    tree.file("proj/my assets/logo.png");
    const std::string first = tree.file("proj/zeta config.json");
    const std::string second = tree.file("proj/alpha.txt");
    a._set_script_path(script);

    const bool landed =
        real_drag({folder, first, second}, list_path, [&] { return data_items().size() == 3; });
    ASSERT_TRUE(landed) << "the drop never arrived";
    EXPECT_EQ(data_items(), (Strings{folder, first, second}));
    EXPECT_EQ(border(), "1 #39C49F #39C49F") << "the border stayed lit after the drop";

    a.compile_thread();
    ASSERT_TRUE(wait_for_build());
    EXPECT_EQ(fake.argv(),
              (Strings{fake.python_path(), "-m", "PyInstaller", "--onefile", "--clean",
                       "--noconfirm", "--windowed", "--add-data", folder + ":my assets",
                       "--add-data", first + ":.", "--add-data", second + ":.", script}));
}
