/*
 * Joins a drop zone, two buttons and an accepted file name ending into one input, on top of the
 * drop_zone and drop_list functions. build must run before show or register_targets, which
 * dereference the interpreter pointer it stores. A drop only runs the owner's callback; the label
 * changes when show is called.
 */
#include "widgets/drop_input.hpp"

#include "app/theme.hpp"
#include "widgets/drop_list.hpp"
#include "widgets/form.hpp"

#include <utility>

namespace vantrel::widgets {

void DropInput::build(tk::Interp& tk, const std::string& name, const std::string& buttons,
                      const DropZoneLook& look, const std::optional<std::string>& image,
                      std::string ending, const ButtonMakers& make, DropInputActions actions) {
    // Kept by address, so the interpreter must outlive this input.
    tk_ = &tk;
    placeholder_ = look.placeholder;
    ending_ = std::move(ending);
    zone_ = build_drop_zone(tk, name, look, image, std::move(actions.drop));

    buttons_ = buttons;
    tk("frame", buttons_, "-background", app::BG_COLOR);
    tk("pack", make.secondary(buttons_, "Browse", std::move(actions.browse)), "-fill", "x");
    tk("pack", make.clear(buttons_, std::move(actions.clear)), "-fill", "x", "-pady", pad(4, 0));
}

std::optional<std::string> DropInput::accepted(const std::string& data) const {
    return pick_dropped_file(data, ending_);
}

void DropInput::show(const std::string& name) {
    show_drop_path(*tk_, zone_, name, placeholder_);
}

void DropInput::register_targets() {
    register_drop_targets(*tk_, zone_);
}

} // namespace vantrel::widgets
