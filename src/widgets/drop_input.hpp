#pragma once
// A file input: a drop zone showing the chosen file (or a hint), an accepted file name ending,
// and the Browse and Clear buttons beside it. The script of the build page and the executable
// of the signing page are both one.

#include "tk/interp.hpp"
#include "widgets/drop_zone.hpp"

#include <functional>
#include <optional>
#include <string>

namespace vantrel::widgets {

/// How the window makes its buttons: a secondary button with a text, and a Clear button. Each
/// returns the new button's path.
struct ButtonMakers {
    std::function<std::string(const std::string& parent, const std::string& text,
                              std::function<void()> action)>
        secondary;
    std::function<std::string(const std::string& parent, std::function<void()> action)> clear;
};

/// What the input's parts do: a drop with its data (a Tcl list of names), Browse and Clear.
struct DropInputActions {
    std::function<void(const std::string& data)> drop;
    std::function<void()> browse;
    std::function<void()> clear;
};

/// Owned by the window, UI thread only. The input shows a file and picks one from a drop; which
/// file is chosen is the owner's state, which it tells the input to show.
class DropInput {
  public:
    /// Builds the zone `name` (a child of ".", see build_drop_zone; the caller places it with
    /// `-in` its page) and the frame `buttons` holding Browse above Clear (the caller places
    /// it). `look.placeholder` is shown while no file is chosen; `ending` is the file name
    /// ending a drop must have (ASCII case ignored).
    void build(tk::Interp& tk, const std::string& name, const std::string& buttons,
               const DropZoneLook& look, const std::optional<std::string>& image,
               std::string ending, const ButtonMakers& make, DropInputActions actions);

    /// The first name in a drop's `data` with the accepted ending, as text (the form Tcl shows
    /// it in); nothing for none. Shows nothing: the owner decides.
    std::optional<std::string> accepted(const std::string& data) const;
    /// Shows `name` (text, as Tcl shows it), or the hint when it is empty.
    void show(const std::string& name);
    /// Registers the zone for file drops (see register_drop_targets).
    void register_targets();

    const DropZone& zone() const { return zone_; }
    const std::string& buttons() const { return buttons_; }

  private:
    tk::Interp* tk_ = nullptr;
    DropZone zone_;
    std::string buttons_;
    std::string placeholder_;
    std::string ending_;
};

} // namespace vantrel::widgets
