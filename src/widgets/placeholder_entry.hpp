#pragma once
// A single-line entry that shows a hint in the placeholder colour while it holds no value.

#include "app/theme.hpp"
#include "tk/interp.hpp"

#include <string>
#include <vector>

namespace vantrel::widgets {

/// A Tk entry at `path`. Which state it is in (hint or value) is decided only by comparing its
/// text with `placeholder`. The Tcl commands it registers point at this object: it must outlive
/// the widget's event handling (in the program both live as long as the window). UI thread only.
class PlaceholderEntry {
  public:
    /// Creates the entry with `options` (any entry options, as option/value words), inserts the
    /// hint in `placeholder_color` and, unless `bind_focus` is false (a caller taking the focus
    /// events over), binds focus-in to _clear_placeholder and focus-out to _add_placeholder on
    /// the widget's own tag, once each. Typing or pasting into the hint while it shows in the
    /// hint colour replaces it; that handling sits on a tag of its own, so a caller's bindings
    /// on the widget do not displace it.
    PlaceholderEntry(tk::Interp& tk, std::string path, std::string placeholder,
                     std::string placeholder_color = app::PLACEHOLDER_COLOR,
                     const std::vector<tk::Obj>& options = {}, bool bind_focus = true);
    PlaceholderEntry(const PlaceholderEntry&) = delete;
    PlaceholderEntry& operator=(const PlaceholderEntry&) = delete;

    const std::string path;
    const std::string placeholder;
    const std::string placeholder_color;
    const std::string default_fg_color; ///< always the real-text colour

    void _clear_placeholder();
    void _add_placeholder();
    /// "" while the hint shows, else the text unchanged (no trimming).
    std::string get_real_value() const;
    /// Deletes all text and shows the hint again at once, focused or not.
    void reset();

    /// The entry's text as shown (the hint included).
    std::string text() const;
    /// Replaces the text with `value` in the real-text colour (a Browse result).
    void set_value(const std::string& value);

  private:
    /// Removes the hint before typed or pasted text lands in it.
    void replace_shown_hint();
    void bind_typing_over_hint();

    tk::Interp& tk_;
};

} // namespace vantrel::widgets
