/*
 * Creates a Tk text widget and adds text at its end. A single line is passed on as a batch of one,
 * so both ways of appending scroll and redraw alike.
 */
#include "widgets/log_pane.hpp"

#include "app/theme.hpp"

namespace vantrel::widgets {

using namespace vantrel::app;

void build_log_pane(tk::Interp& tk, const std::string& path, const std::string& first_line) {
    tk("text", path, "-height", LOG_HEIGHT, "-background", LOG_BG_COLOR, "-foreground",
       LOG_FG_COLOR, "-insertbackground", LOG_FG_COLOR, "-font", FONT_LOG, "-borderwidth", 0,
       "-highlightthickness", 0);
    tk(path, "insert", "end", first_line + "\n");
}

void append_log_line(tk::Interp& tk, const std::string& path, const std::string& text) {
    append_log_lines(tk, path, text + "\n");
}

void append_log_lines(tk::Interp& tk, const std::string& path, const std::string& lines) {
    tk(path, "insert", "end", lines);
    tk(path, "see", "end");
    // Runs only idle callbacks, redraws among them, so no new key or mouse event is handled in
    // mid-append.
    tk("update", "idletasks");
}

} // namespace vantrel::widgets
