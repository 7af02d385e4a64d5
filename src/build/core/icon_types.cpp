/*
 * Holds the icon types of each host in constant arrays and derives the dialog filters and the hint
 * text from them, so a type added to an array reaches both. The returned spans point at static
 * storage and stay valid.
 */
#include "build/core/icon_types.hpp"

#include "platform/host.hpp"

#include <algorithm>
#include <vector>

namespace vantrel::build {
namespace {

constexpr IconType ICO{".ico", "Icon Files"};
constexpr IconType ICNS{".icns", "Icon Files"};
constexpr IconType PNG{".png", "PNG Images"};

constexpr IconType WINDOWS_TYPES[] = {ICO};
constexpr IconType DARWIN_TYPES[] = {ICNS, PNG};
constexpr IconType LINUX_TYPES[] = {PNG, ICO};

} // namespace

std::span<const IconType> icon_types(const std::string& host_system) {
    if (host_system == platform::DARWIN)
        return DARWIN_TYPES;
    if (host_system == platform::LINUX)
        return LINUX_TYPES;
    return WINDOWS_TYPES;
}

std::vector<std::pair<std::string, std::string>>
icon_dialog_filters(const std::string& host_system) {
    std::vector<std::pair<std::string, std::string>> filters;
    for (const IconType& type : icon_types(host_system))
        filters.emplace_back(type.filter_name, std::string("*") + type.extension);
    filters.emplace_back("All Files", "*.*");
    return filters;
}

std::string icon_extensions_text() {
    std::vector<std::string> seen;
    std::string text;
    for (const char* host : {platform::WINDOWS, platform::DARWIN, platform::LINUX}) {
        for (const IconType& type : icon_types(host)) {
            // The comparison is by text, not by pointer, because seen holds strings. Windows gives
            // .ico, Darwin adds .icns and .png, and Linux then adds nothing, as both of its types
            // are already there.
            if (std::find(seen.begin(), seen.end(), type.extension) != seen.end())
                continue;
            text += (text.empty() ? "" : " / ") + std::string(type.extension);
            seen.emplace_back(type.extension);
        }
    }
    return text;
}

} // namespace vantrel::build
