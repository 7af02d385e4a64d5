/*
 * Turns a drop's text into file names, through Tcl's list splitter or a brace-trimming fallback,
 * and picks the first with a wanted ending.
 */
#include "widgets/drop_list.hpp"

#include "platform/ascii.hpp"
#include "tk/interp.hpp"

#include <vector>

namespace vantrel::widgets {
namespace {

// Trims only the ends: "{a}b}" gives "a}b", and text made of braces alone gives an empty string.
std::string strip_braces(const std::string& text) {
    const std::size_t start = text.find_first_not_of("{}");
    if (start == std::string::npos)
        return {};
    const std::size_t end = text.find_last_not_of("{}");
    return text.substr(start, end - start + 1);
}

} // namespace

std::vector<std::string> dropped_files(const std::string& data) {
    std::vector<std::string> names;
    if (!tk::split_list(data, names))
        names = {strip_braces(data)};
    // The fallback can yield an empty name too: "{" ends as no names at all.
    std::erase(names, std::string());
    return names;
}

std::optional<std::string> pick_dropped_file(const std::string& data,
                                             const std::string& extension) {
    for (const std::string& name : dropped_files(data))
        if (platform::ends_with_ignoring_case(name, extension))
            return name;
    return std::nullopt;
}

} // namespace vantrel::widgets
