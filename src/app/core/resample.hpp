#pragma once
// Image resampling with pixman: pure pixels in, pixels out, no toolkit.

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::app {

/// Whether the resampler (pixman) can be used: a recent enough library that really resamples
/// a tiny image. Decided on the first call and kept; any thread.
bool image_support_available();

struct ScaledSize {
    int width;
    int height;
};

/// The size of a `width` x `height` image scaled to `target_height`: ratio = target / height in
/// double precision, width = the product width * ratio truncated. nullopt for a size or target
/// below 1, or a width that comes out below 1 or beyond int.
std::optional<ScaledSize> scaled_size(int width, int height, int target_height);

/// Resamples straight (not premultiplied) 8-bit RGBA, rows packed, to `new_width` x
/// `new_height` with a Lanczos-3 filter, weighting colours by alpha so that transparent pixels
/// lend no colour to their neighbours. nullopt when a size is below 1 or too large for pixman,
/// `rgba` has the wrong length, or pixman is needed and cannot be loaded or fails. Pure; any
/// thread.
std::optional<std::vector<std::uint8_t>> resample_rgba(const std::vector<std::uint8_t>& rgba,
                                                       int width, int height, int new_width,
                                                       int new_height);

/// An opaque colour, 8 bits a channel.
struct Rgb {
    std::uint8_t r;
    std::uint8_t g;
    std::uint8_t b;
};

/// Lays straight 8-bit RGBA (rows packed) over a solid `background`, in place, and makes every
/// pixel opaque. The blend is Tk's own for a photo with partial transparency drawn on a solid
/// colour (colour * alpha + background * (255 - alpha), divided by 255 and truncated), so the
/// result shows exactly as the transparent image would on that background; a fully transparent
/// pixel becomes the background. Pure; any thread.
void flatten_onto(std::vector<std::uint8_t>& rgba, Rgb background);

} // namespace vantrel::app
