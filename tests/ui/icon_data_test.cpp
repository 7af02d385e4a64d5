// The icon and data-file rows: Tk's own file dialogs answered from inside their wait, the data
// list, and what the stand-in PyInstaller receives.

#include "../fake_python.hpp"
#include "../temp_tree.hpp"
#include "app/theme.hpp"
#include "tk_fixture.hpp"
#include "widgets/placeholder_entry.hpp"

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using namespace vantrel;
using namespace vantrel::app;
using vantrel::testing::FakePython;
using vantrel::testing::TkTest;
using Strings = std::vector<std::string>;

class IconData : public TkTest {
  protected:
    std::string file(const std::string& relative) { return tree.file(relative, "data\n"); }

    /// Answers the next file dialog from inside its wait: types `entry_text` into its name
    /// entry and presses OK, or presses Cancel when `cancel` is set. A warning box (a name the
    /// dialog refused) is closed and counted as a failure, and the dialog cancelled, so the test
    /// ends instead of waiting for a person.
    void answer_next_dialog(const std::string& entry_text, bool cancel = false) {
        auto self = std::make_shared<std::string>();
        auto polls = std::make_shared<int>(0);
        *self = tk->command([this, self, polls, entry_text, cancel] {
            const std::string w = ".__tk_filedialog";
            const bool shown = (*tk)("winfo", "exists", w).str() == "1" &&
                               (*tk)("wm", "state", w).str() == "normal";
            if (!shown) {
                if (++*polls < 800)
                    (*tk)("after", 25, *self);
                return;
            }
            ++dialogs_answered;
            if (cancel) {
                (*tk)(w + ".contents.f2.cancel", "invoke");
                return;
            }
            (*tk)("after", 500, tk->command([this, w] {
                const std::string box = w + ".__tk__messagebox";
                if ((*tk)("winfo", "exists", box).str() != "1" ||
                    (*tk)("winfo", "ismapped", box).str() != "1")
                    return;
                ADD_FAILURE() << "the file dialog refused the name";
                (*tk)(box + ".ok", "invoke");
                (*tk)("after", "idle", w + ".contents.f2.cancel", "invoke");
            }));
            (*tk)(w + ".contents.f2.ent", "delete", 0, "end");
            (*tk)(w + ".contents.f2.ent", "insert", 0, entry_text);
            (*tk)(w + ".contents.f2.ok", "invoke");
        });
        (*tk)("after", 25, *self);
    }
    void choose_in_next_dialog(const std::string& file) { answer_next_dialog(file); }
    /// The multiple-file dialog reads its name entry as a list of names (one folder).
    void choose_several_in_next_dialog(const Strings& files) {
        answer_next_dialog(tk::Obj::list(files).str());
    }
    void cancel_next_dialog() { answer_next_dialog(std::string(), true); }

    /// The button with `text` in one of the form's button columns.
    std::string button(const std::string& column, const std::string& text) {
        Strings children;
        tk::split_list((*tk)("winfo", "children", compiler->tab_compiler + ".form." + column).str(),
                       children);
        for (const std::string& child : children)
            if (cget(child, "-text") == text)
                return child;
        ADD_FAILURE() << "no " << text << " button in " << column;
        return {};
    }
    void press(const std::string& column, const std::string& text) {
        (*tk)(button(column, text), "invoke");
        (*tk)("update");
    }

    Strings data_items() {
        Strings items;
        tk::split_list((*tk)(compiler->data_listbox, "get", 0, "end").str(), items);
        return items;
    }
    std::string data_colour() { return cget(compiler->data_listbox, "-foreground"); }
    std::string icon_colour() { return cget(compiler->icon_box->path, "-foreground"); }

    // The dialog reports folders as `pwd` sees them; the tree's root has no links in it, so
    // the paths compare as they are.
    vantrel::testing::TempTree tree{"icondata"};
    int dialogs_answered = 0;
};

TEST_F(IconData, CancellingEitherDialogChangesNothing) {
    CompilerApp& a = make_app("Linux");

    // Both inputs empty: the hints stay, the placeholder item stays grey.
    cancel_next_dialog();
    press("icon_buttons", "Browse");
    cancel_next_dialog();
    press("data_buttons", "Add");
    EXPECT_EQ(dialogs_answered, 2);
    EXPECT_EQ(a.icon_box->text(), PLACEHOLDER_ICON_TEXT);
    EXPECT_EQ(icon_colour(), "grey");
    EXPECT_EQ(data_items(), Strings{PLACEHOLDER_DATA_TEXT});
    EXPECT_EQ(data_colour(), "grey");

    // Both inputs holding values: they stay as they were.
    const std::string icon = file("app.png");
    const std::string data = file("data.txt");
    choose_in_next_dialog(icon);
    press("icon_buttons", "Browse");
    choose_several_in_next_dialog({data});
    press("data_buttons", "Add");
    cancel_next_dialog();
    press("icon_buttons", "Browse");
    cancel_next_dialog();
    press("data_buttons", "Add");
    EXPECT_EQ(dialogs_answered, 6);
    EXPECT_EQ(a.icon_box->get_real_value(), icon);
    EXPECT_EQ(icon_colour(), "#ffffff");
    EXPECT_EQ(data_items(), Strings{data});
    EXPECT_EQ(data_colour(), "#ffffff");
}

TEST_F(IconData, AddKeepsTheDialogsOrderListsEachPathOnceAndClearRestoresTheGreyPlaceholder) {
    make_app("Linux");
    const std::string a = file("in/a.txt");
    const std::string b = file("in/b [v2].txt");
    const std::string c = file("in/c with spaces.json");
    const std::string d = file("in/d.cfg");

    choose_several_in_next_dialog({b, a});
    press("data_buttons", "Add");
    EXPECT_EQ(data_items(), (Strings{b, a}));
    EXPECT_EQ(data_colour(), "#ffffff");

    // Already listed paths, and a path picked twice in one go, are listed once.
    choose_several_in_next_dialog({a, c, c, d, b});
    press("data_buttons", "Add");
    EXPECT_EQ(data_items(), (Strings{b, a, c, d}));

    press("data_buttons", "Clear");
    EXPECT_EQ(data_items(), Strings{PLACEHOLDER_DATA_TEXT});
    EXPECT_EQ(data_colour(), "grey");

    choose_several_in_next_dialog({d});
    press("data_buttons", "Add");
    EXPECT_EQ(data_items(), Strings{d});
    EXPECT_EQ(data_colour(), "#ffffff");
    EXPECT_EQ(dialogs_answered, 3);
}

TEST_F(IconData, BrowsedIconShowsInTheRealColourAndClearBringsTheHintBack) {
    CompilerApp& a = make_app("Linux");
    const std::string icon = file("Icon Folder/App.PNG");
    choose_in_next_dialog(icon);
    press("icon_buttons", "Browse");
    EXPECT_EQ(a.icon_box->text(), icon);
    EXPECT_EQ(icon_colour(), "#ffffff");

    press("icon_buttons", "Clear");
    EXPECT_EQ(a.icon_box->text(), PLACEHOLDER_ICON_TEXT);
    EXPECT_EQ(icon_colour(), "grey");
    EXPECT_EQ(a.icon_box->get_real_value(), "");
}

TEST_F(IconData, PyInstallerGetsTheIconAndTheDataThatStillExistsThenNoDataAfterClear) {
    FakePython fake;
    CompilerApp& a = make_app("Linux");
    const std::string script = file("proj/tool.py");
    const std::string icon = file("proj/tool.png");
    const std::string config = file("proj/data/config.json");
    const std::string doomed = file("proj/data/old notes.txt");
    const fs::path assets = tree.folder("proj/assets");
    a._set_script_path(script);

    choose_in_next_dialog(icon);
    press("icon_buttons", "Browse");
    choose_several_in_next_dialog({config, doomed});
    press("data_buttons", "Add");
    // A file dialog cannot pick a folder: list one the way Add lists a path.
    (*tk)(a.data_listbox, "insert", "end", assets.string());
    fs::remove(doomed);

    const Strings fixed = {fake.python_path(), "-m",          "PyInstaller", "--onefile",
                           "--clean",          "--noconfirm", "--windowed"};
    auto with = [&](Strings tail) {
        Strings all = fixed;
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };

    a.compile_thread();
    ASSERT_TRUE(wait_for_build());
    EXPECT_EQ(fake.argv(), with({"--icon", icon, "--add-data", config + ":.", "--add-data",
                                 assets.string() + ":assets", script}));

    press("data_buttons", "Clear");
    a.compile_thread();
    ASSERT_TRUE(wait_for_build());
    EXPECT_EQ(fake.argv(), with({"--icon", icon, script}));
}
