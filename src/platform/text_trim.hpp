#pragma once
// Trimming whitespace from UTF-8 text the way people read it: ASCII blanks and controls that
// count as space, and the Unicode space characters.

#include <string>
#include <string_view>

namespace vantrel::platform {

/// `text` without the whitespace at its end.
std::string trim_right(std::string_view text);
/// `text` without the whitespace at both ends.
std::string trim(std::string_view text);

} // namespace vantrel::platform
