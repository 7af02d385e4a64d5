#include "app/core/resample.hpp"

#include "app/core/pixman_library.hpp"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace vantrel::app {

namespace {

// Alpha goes through pixman at 192/255 of its range. pixman clips every channel to 0..255
// after filtering, and Lanczos overshoots by about a quarter just inside the corner of a solid
// shape: with the alpha clipped there, the colour divided back out of it came out up to 30
// levels too bright along the edges of the logo and the illustration. With this headroom the
// results stay within 3 levels of an exact Lanczos. The colour channels keep the full range, so
// a solid area comes back exact.
constexpr std::uint32_t ALPHA_RANGE = 192;

// Sub-pixel positions the filter tables tell apart along a scaled axis: 2^6 per pixel.
constexpr int PHASE_BITS = 6;

// pixman 0.36 reworked how the separable filter tables are computed (integration,
// normalisation, sample positions); the weights we rely on are those.
constexpr int MIN_PIXMAN_VERSION = PIXMAN_VERSION_ENCODE(0, 36, 0);

struct ImageUnref {
    decltype(&pixman_image_unref) unref;
    void operator()(pixman_image_t* image) const { unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

struct FreeParams {
    void operator()(pixman_fixed_t* params) const { std::free(params); }
};

bool fits_pixman(int width, int height) {
    return width >= 1 && height >= 1 && width <= INT_MAX / 4 &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) <=
               static_cast<std::uint64_t>(SIZE_MAX / 4);
}

// Resamples `src` (`width` x `height` a8r8g8b8) into `dst` (`new_width` x `new_height`) in one
// pass. Filtering the two axes one after the other would be three times faster, but pixman
// clips the pass in between to 0..255, which cost up to 30 levels of error at the edges of the
// logo against an exact Lanczos; one pass stays within 3.
bool resample_premultiplied(const PixmanFunctions& px, std::vector<std::uint32_t>& src, int width,
                            int height, std::vector<std::uint32_t>& dst, int new_width,
                            int new_height) {
    PixmanImage source(px.image_create_bits(PIXMAN_a8r8g8b8, width, height, src.data(), width * 4),
                       ImageUnref{px.image_unref});
    PixmanImage target(
        px.image_create_bits(PIXMAN_a8r8g8b8, new_width, new_height, dst.data(), new_width * 4),
        ImageUnref{px.image_unref});
    if (!source || !target)
        return false;

    // The transform maps destination pixels to source pixels.
    const double scale_x = static_cast<double>(width) / new_width;
    const double scale_y = static_cast<double>(height) / new_height;
    pixman_transform_t transform;
    px.transform_init_scale(&transform, pixman_double_to_fixed(scale_x),
                            pixman_double_to_fixed(scale_y));
    if (!px.image_set_transform(source.get(), &transform))
        return false;

    // Lanczos-3 stretched over the source span of one destination pixel when shrinking and
    // over one source pixel when enlarging, as ImageMagick does. An axis that keeps its size
    // takes a one-pixel box: each row or column as it is, one tap instead of six.
    const bool x_scaled = new_width != width;
    const bool y_scaled = new_height != height;
    int count = 0;
    std::unique_ptr<pixman_fixed_t, FreeParams> params(px.filter_create_separable_convolution(
        &count, pixman_double_to_fixed(std::max(1.0, scale_x)),
        pixman_double_to_fixed(std::max(1.0, scale_y)), PIXMAN_KERNEL_IMPULSE,
        PIXMAN_KERNEL_IMPULSE, x_scaled ? PIXMAN_KERNEL_LANCZOS3 : PIXMAN_KERNEL_BOX,
        y_scaled ? PIXMAN_KERNEL_LANCZOS3 : PIXMAN_KERNEL_BOX, x_scaled ? PHASE_BITS : 0,
        y_scaled ? PHASE_BITS : 0));
    if (!params || !px.image_set_filter(source.get(), PIXMAN_FILTER_SEPARABLE_CONVOLUTION,
                                        params.get(), count))
        return false;
    px.image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);

    px.image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), 0, 0, 0, 0, 0, 0,
                         new_width, new_height);
    return true;
}

std::uint32_t to_premultiplied(const std::uint8_t* rgba) {
    const std::uint32_t a = rgba[3];
    auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return ((a * ALPHA_RANGE + 127) / 255) << 24 | channel(rgba[0]) << 16 | channel(rgba[1]) << 8 |
           channel(rgba[2]);
}

void to_straight(std::uint32_t pixel, std::uint8_t* rgba) {
    const std::uint32_t a = pixel >> 24;
    if (a == 0) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    // A colour channel at 255 may have been clipped where the alpha, with its headroom, was not:
    // dividing it would dim a white edge. Its true value is at least as bright.
    auto channel = [a](std::uint32_t c) {
        return c == 255 ? 255u : std::min(255u, (c * ALPHA_RANGE + a / 2) / a);
    };
    rgba[0] = static_cast<std::uint8_t>(channel((pixel >> 16) & 0xff));
    rgba[1] = static_cast<std::uint8_t>(channel((pixel >> 8) & 0xff));
    rgba[2] = static_cast<std::uint8_t>(channel(pixel & 0xff));
    rgba[3] = static_cast<std::uint8_t>(std::min(255u, (a * 255 + ALPHA_RANGE / 2) / ALPHA_RANGE));
}

bool probe_pixman() {
    const PixmanFunctions* px = pixman_functions();
    if (!px || px->version() < MIN_PIXMAN_VERSION)
        return false;
    // A solid colour must come back as it went in.
    const std::uint8_t colour[4] = {57, 196, 159, 255};
    std::vector<std::uint8_t> pixels;
    for (int i = 0; i < 8 * 8; ++i)
        pixels.insert(pixels.end(), colour, colour + 4);
    const auto scaled = resample_rgba(pixels, 8, 8, 3, 3);
    return scaled && std::equal(colour, colour + 4, scaled->begin());
}

} // namespace

bool image_support_available() {
    static const bool available = probe_pixman();
    return available;
}

std::optional<ScaledSize> scaled_size(int width, int height, int target_height) {
    if (width < 1 || height < 1 || target_height < 1)
        return std::nullopt;
    const double ratio = static_cast<double>(target_height) / height;
    const double scaled_width = width * ratio;
    if (!(scaled_width < static_cast<double>(INT_MAX) + 1.0))
        return std::nullopt;
    const int new_width = static_cast<int>(scaled_width);
    if (new_width < 1)
        return std::nullopt;
    return ScaledSize{new_width, target_height};
}

std::optional<std::vector<std::uint8_t>> resample_rgba(const std::vector<std::uint8_t>& rgba,
                                                       int width, int height, int new_width,
                                                       int new_height) {
    if (!fits_pixman(width, height) || !fits_pixman(new_width, new_height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return std::nullopt;
    if (new_width == width && new_height == height)
        return rgba;
    const PixmanFunctions* px = pixman_functions();
    if (!px)
        return std::nullopt;

    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = to_premultiplied(&rgba[i * 4]);

    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(new_width) * new_height);
    if (!resample_premultiplied(*px, pixels, width, height, scaled, new_width, new_height))
        return std::nullopt;

    std::vector<std::uint8_t> result(scaled.size() * 4);
    for (std::size_t i = 0; i < scaled.size(); ++i)
        to_straight(scaled[i], &result[i * 4]);
    return result;
}

void flatten_onto(std::vector<std::uint8_t>& rgba, Rgb background) {
    const std::uint32_t under[3] = {background.r, background.g, background.b};
    for (std::size_t i = 0; i + 3 < rgba.size(); i += 4) {
        const std::uint32_t a = rgba[i + 3];
        if (a == 255)
            continue;
        for (int c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<std::uint8_t>((rgba[i + c] * a + under[c] * (255 - a)) / 255);
        rgba[i + 3] = 255;
    }
}

} // namespace vantrel::app
