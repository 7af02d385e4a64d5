// Line splitting across reads and strict UTF-8 decoding, each against a plain reference: the
// same lines whatever the read sizes, and the same verdict on every line as a checker written
// from the Unicode standard's table of well-formed byte sequences.

#include "platform/lines.hpp"
#include "platform/text_decode.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<std::string> reference_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    std::string current;
    bool pending = false; // some bytes (or none) since the last line end
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(current);
            current.clear();
            pending = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            current += c;
            pending = true;
        }
    }
    if (pending)
        lines.push_back(current);
    return lines;
}

// Unicode 15, table 3-7.
bool well_formed_utf8(std::string_view text) {
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n;) {
        const unsigned c = s[i];
        auto in = [&](std::size_t k, unsigned lo, unsigned hi) {
            return i + k < n && s[i + k] >= lo && s[i + k] <= hi;
        };
        if (c <= 0x7F) {
            i += 1;
        } else if (c >= 0xC2 && c <= 0xDF && in(1, 0x80, 0xBF)) {
            i += 2;
        } else if (c == 0xE0 && in(1, 0xA0, 0xBF) && in(2, 0x80, 0xBF)) {
            i += 3;
        } else if (((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) && in(1, 0x80, 0xBF) &&
                   in(2, 0x80, 0xBF)) {
            i += 3;
        } else if (c == 0xED && in(1, 0x80, 0x9F) && in(2, 0x80, 0xBF)) {
            i += 3;
        } else if (c == 0xF0 && in(1, 0x90, 0xBF) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF)) {
            i += 4;
        } else if (c >= 0xF1 && c <= 0xF3 && in(1, 0x80, 0xBF) && in(2, 0x80, 0xBF) &&
                   in(3, 0x80, 0xBF)) {
            i += 4;
        } else if (c == 0xF4 && in(1, 0x80, 0x8F) && in(2, 0x80, 0xBF) && in(3, 0x80, 0xBF)) {
            i += 4;
        } else {
            return false;
        }
    }
    return true;
}

// What decoding gives: the text, or the fact that it was refused.
std::string outcome(std::string_view bytes, const std::string& encoding) {
    try {
        return "ok:" + vantrel::platform::decode_strict(bytes, encoding);
    } catch (const vantrel::platform::DecodeError&) {
        return "refused";
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    // The first byte sets the read size, the rest is the output.
    const std::size_t chunk = 1 + data[0] % 16;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<std::string> lines;
    vantrel::platform::LineSplitter splitter;
    const auto sink = [&](std::string_view line) { lines.emplace_back(line); };
    for (std::size_t at = 0; at < bytes.size(); at += chunk)
        splitter.feed(bytes.substr(at, chunk), sink);
    splitter.finish(sink);
    if (lines != reference_lines(bytes))
        std::abort();

    for (const std::string& line : lines) {
        const std::string utf8 = outcome(line, "UTF-8");
        if ((utf8 != "refused") != well_formed_utf8(line))
            std::abort();
        if (utf8 != "refused" && utf8 != "ok:" + line)
            std::abort();
        // A stateful charset: a refused line must leave nothing behind for the next one.
        if (outcome(line, "ISO-2022-JP") != outcome(line, "ISO-2022-JP"))
            std::abort();
    }
    return 0;
}
