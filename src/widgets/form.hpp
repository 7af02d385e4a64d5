#pragma once
// Small pieces every form of the window shares.

#include "tk/interp.hpp"

#include <string>
#include <vector>

namespace vantrel::widgets {

/// A two-value padding ("before after") for -padx / -pady.
tk::Obj pad(int before, int after);

/// A field label ("Python Script", "Password") in the label colour and font.
void field_label(tk::Interp& tk, const std::string& path, const std::string& text);

/// The options of every text entry: input colours and font, no border, a 1-pixel highlight
/// border, and a text cursor drawn in the text colour so it shows on the dark field.
std::vector<tk::Obj> input_entry_options();

/// Puts `widget` between `before` and `after` in keyboard traversal (Tab and Shift-Tab), for a
/// widget shown among them but living elsewhere in the widget tree (a child of "." placed with
/// -in). Tk's own walk follows the tree and would reach it only at the end of the window, so
/// that walk skips it (-takefocus 0) and the three route Tab among themselves.
void tab_between(tk::Interp& tk, const std::string& before, const std::string& widget,
                 const std::string& after);

} // namespace vantrel::widgets
