#pragma once
// Splitting a byte stream into lines at LF, CR or CR LF, across reads.

#include <functional>
#include <string>
#include <string_view>

namespace vantrel::platform {

/// Feeds raw bytes in, calls `on_line` with each complete line (terminator removed, bytes not
/// yet decoded). A CR at the end of one chunk and an LF at the start of the next are one line
/// end. Splitting bytes is safe for UTF-8 and every ANSI code page (LF and CR never occur
/// inside a multi-byte character there).
class LineSplitter {
  public:
    using Sink = std::function<void(std::string_view)>;

    void feed(std::string_view chunk, const Sink& on_line);
    /// Emits the output after the last line end, if any, as one more line.
    void finish(const Sink& on_line);

  private:
    std::string pending_;
    bool last_was_cr_ = false;
};

/// Normalises CR LF and lone CR to LF (for captured text logged as one piece).
std::string normalize_line_ends(std::string_view text);

} // namespace vantrel::platform
