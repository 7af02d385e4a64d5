#pragma once
// The log pane: a text widget that keeps every appended line.

#include "tk/interp.hpp"

#include <string>

namespace vantrel::widgets {

/// Creates the pane `path` (not placed) holding `first_line`.
void build_log_pane(tk::Interp& tk, const std::string& path, const std::string& first_line);

/// Appends `text` and a newline, scrolls to the end and draws it (update idletasks).
void append_log_line(tk::Interp& tk, const std::string& path, const std::string& text);

/// Appends `lines`, each already ending in a newline, scrolls to the end and draws them once.
void append_log_lines(tk::Interp& tk, const std::string& path, const std::string& lines);

} // namespace vantrel::widgets
