#include "widgets/drop_input.hpp"

#include "app/theme.hpp"
#include "tk/text.hpp"
#include "widgets/drop_list.hpp"
#include "widgets/form.hpp"

#include <utility>

namespace vantrel::widgets {

void DropInput::build(tk::Interp& tk, const std::string& name, const std::string& buttons,
                      const DropZoneLook& look, const std::optional<std::string>& image,
                      std::string ending, std::string& path, const ButtonMakers& make,
                      DropInputActions actions) {
    tk_ = &tk;
    placeholder_ = look.placeholder;
    ending_ = std::move(ending);
    path_ = &path;
    zone_ = build_drop_zone(tk, name, look, image, std::move(actions.drop));

    buttons_ = buttons;
    tk("frame", buttons_, "-background", app::BG_COLOR);
    tk("pack", make.secondary(buttons_, "Browse", std::move(actions.browse)), "-fill", "x");
    tk("pack", make.clear(buttons_, std::move(actions.clear)), "-fill", "x", "-pady", pad(4, 0));
}

std::optional<std::string> DropInput::drop(const std::string& data) {
    auto name = pick_dropped_file(data, ending_);
    if (name)
        set(tk::to_native(*name));
    return name;
}

void DropInput::set(const std::string& native_path) {
    *path_ = native_path;
    show_drop_path(*tk_, zone_, tk::from_native(native_path), placeholder_);
}

void DropInput::clear() {
    path_->clear();
    show_drop_path(*tk_, zone_, "", placeholder_);
}

void DropInput::register_targets() {
    register_drop_targets(*tk_, zone_);
}

} // namespace vantrel::widgets
