#pragma once
// The icon files PyInstaller takes on each host: what the command accepts, what the file
// dialog offers and what the icon entry's hint lists all come from this one table.

#include <span>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::build {

struct IconType {
    const char* extension;   ///< lower case, with the dot
    const char* filter_name; ///< the file dialog's name for it
};

/// The icon types of `host_system`, in the order the file dialog offers them. Any system that
/// is neither "Darwin" nor "Linux" gets Windows' one type.
std::span<const IconType> icon_types(const std::string& host_system);

/// The icon file dialog's filters on `host_system`: (name, "*" + extension) for each type, in
/// order, then ("All Files", "*.*").
std::vector<std::pair<std::string, std::string>>
icon_dialog_filters(const std::string& host_system);

/// Every host's extensions, each once, Windows' first, then Darwin's and Linux's new ones,
/// joined by " / ": ".ico / .icns / .png".
std::string icon_extensions_text();

} // namespace vantrel::build
