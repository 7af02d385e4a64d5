#pragma once
// A log pane's lines as the tests compare them.

#include <string>
#include <vector>

namespace vantrel::testing {

/// Appends the lines of one logged text to `lines`: split at each "\n", so a logged "\nX" is an
/// empty line and then X, as the pane shows it, and "" is one empty line.
inline void append_log_lines(std::vector<std::string>& lines, const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    lines.push_back(text.substr(start));
}

/// The lines of `text` (a pane's contents without its last line end).
inline std::vector<std::string> log_lines_of(const std::string& text) {
    std::vector<std::string> lines;
    append_log_lines(lines, text);
    return lines;
}

} // namespace vantrel::testing
