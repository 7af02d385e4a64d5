#pragma once
// Reading the common kind of PNG without Tk's reader, which outlines every photo's opaque
// pixels run by run as it stores them (over 100 M instructions for a logo with lettering).

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantrel::app {

/// Straight (not premultiplied) 8-bit RGBA, rows packed, top row first.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

/// Decodes `bytes` when they hold a whole PNG of 8-bit RGB or RGBA samples, not interlaced,
/// with no transparency chunk, every chunk's CRC and the zlib checksum right, and at most
/// MAX_PLAIN_PNG_BYTES of pixels: the kind drawing programs write. nullopt for anything else
/// (other depths, grey, palettes, interlacing, damaged or cut-off data): Tk's own reader takes
/// those. Ancillary chunks (gamma, text, ...) are skipped, as Tk skips them. Inflates with
/// Tcl's zlib: call after Tcl_FindExecutable. Any thread.
std::optional<RgbaImage> decode_plain_png(std::span<const std::uint8_t> bytes);

/// Images larger than this (in decoded RGBA bytes) are left to Tk's reader.
inline constexpr std::size_t MAX_PLAIN_PNG_BYTES = std::size_t{1} << 28;

} // namespace vantrel::app
