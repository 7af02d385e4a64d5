#include "widgets/placeholder_entry.hpp"

#include "app/theme.hpp"

namespace vantrel::widgets {

PlaceholderEntry::PlaceholderEntry(tk::Interp& tk, std::string path_, std::string placeholder_,
                                   std::string placeholder_color_,
                                   const std::vector<tk::Obj>& options, bool bind_focus)
    : path(std::move(path_)), placeholder(std::move(placeholder_)),
      placeholder_color(std::move(placeholder_color_)), default_fg_color(app::INPUT_TEXT_COLOR),
      tk_(tk) {
    std::vector<tk::Obj> words{"entry", path};
    words.insert(words.end(), options.begin(), options.end());
    tk_.call(words);
    tk_(path, "insert", 0, placeholder);
    tk_(path, "configure", "-foreground", placeholder_color);
    // `bind` replaces any earlier script for the event, so each handler runs once per event.
    if (bind_focus) {
        tk_.bind(path, "<FocusIn>", tk_.command([this] { _clear_placeholder(); }));
        tk_.bind(path, "<FocusOut>", tk_.command([this] { _add_placeholder(); }));
    }
    bind_typing_over_hint();
}

void PlaceholderEntry::bind_typing_over_hint() {
    // Our own tag, between the widget's and the Entry class's: it runs before the class binding
    // that inserts the text, and whatever a caller binds on the widget leaves it in place.
    // A tag that starts with a dot would name a window, hence the prefix.
    const std::string tag = "PlaceholderHint" + path;
    std::vector<std::string> tags;
    tk::split_list(tk_("bindtags", path).str(), tags);
    tags.insert(tags.begin() + 1, tag);
    tk_("bindtags", path, tk::Obj::list(tags));

    const std::string replace = tk_.command([this] { replace_shown_hint(); });
    const std::string ignore = tk_.command([] {});

    // The Entry class inserts %A for a plain key; a control character (Return, Escape, Tab,
    // BackSpace...) or an empty %A (arrows, Shift...) types nothing.
    tk_.bind(tag, "<Key>", tk_.command([this](const tk::Args& args) {
        if (!args.empty() && !args[0].empty() && static_cast<unsigned char>(args[0][0]) >= 0x20 &&
            args[0][0] != 0x7F)
            replace_shown_hint();
    }),
             {"%A"});
    // The class ignores these chords, so must we (Alt-x must not wipe the hint); <<Paste>>
    // still wins over them, as Tk prefers a virtual event to a physical one on one tag.
    const std::string windowing = tk_("tk", "windowingsystem").str();
    for (const char* chord : {"<Alt-Key>", "<Meta-Key>", "<Control-Key>"})
        tk_.bind(tag, chord, ignore);
    if (windowing == "aqua")
        for (const char* chord : {"<Command-Key>", "<Mod4-Key>"})
            tk_.bind(tag, chord, ignore);
    tk_.bind(tag, "<<Paste>>", replace);
    // Outside Windows the Entry class pastes the primary selection on Insert.
    if (windowing != "win32")
        tk_.bind(tag, "<Insert>", replace);
    // A middle-button release pastes only when the button did not drag (scan) the text.
    tk_.bind(tag, "<<PasteSelection>>", tk_.command([this] {
        bool strict = false, dragged = false;
        try {
            strict = tk_("set", "::tk_strictMotif").str() == "1";
            dragged = tk_("set", "::tk::Priv(mouseMoved)").str() == "1";
        } catch (const tk::TclError&) { // NOLINT(bugprone-empty-catch): unset means false
        }
        if (strict || !dragged)
            replace_shown_hint();
    }));
}

void PlaceholderEntry::replace_shown_hint() {
    // The hint as the entry draws it, not the same words typed by the person: typing on after
    // them must append, not start over.
    if (text() == placeholder && tk_(path, "cget", "-foreground").str() == placeholder_color) {
        tk_(path, "delete", 0, "end");
        tk_(path, "configure", "-foreground", default_fg_color);
    }
}

std::string PlaceholderEntry::text() const {
    return tk_(path, "get").str();
}

void PlaceholderEntry::_clear_placeholder() {
    if (text() == placeholder) {
        tk_(path, "delete", 0, "end");
        tk_(path, "configure", "-foreground", default_fg_color);
    }
}

void PlaceholderEntry::_add_placeholder() {
    if (text().empty()) {
        tk_(path, "insert", 0, placeholder);
        tk_(path, "configure", "-foreground", placeholder_color);
    }
}

std::string PlaceholderEntry::get_real_value() const {
    std::string value = text();
    return value == placeholder ? std::string() : value;
}

void PlaceholderEntry::reset() {
    tk_(path, "delete", 0, "end");
    _add_placeholder();
}

void PlaceholderEntry::set_value(const std::string& value) {
    tk_(path, "delete", 0, "end");
    tk_(path, "insert", 0, value);
    tk_(path, "configure", "-foreground", app::INPUT_TEXT_COLOR);
}

} // namespace vantrel::widgets
