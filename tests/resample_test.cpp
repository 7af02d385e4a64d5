/*
 * These tests check the size calculation and the RGBA resampler behind the application's pictures.
 * Sizes are compared with a table of cases, where a missing result stands for a refusal. Resampled
 * images are checked in two ways: simple shapes must keep their colour and their transparent
 * corners, and a more detailed picture is compared with a slow reference written here in double
 * precision. That comparison is made after drawing both over a background, so colour hidden under
 * transparency does not count.
 */
#include "app/core/resample.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

using namespace vantrel::app;

// ---- scaled_size --------------------------------------------------------------------------

struct SizeCase {
    // Also becomes part of the test's name, so it must be unique within the suite and use only
    // letters, digits and underscores.
    const char* name;
    int width, height, target;
    // Width and height, or nullopt where scaled_size must refuse.
    std::optional<std::pair<int, int>> expected;

    // Found by GoogleTest through the argument's type; a failure then prints the case's name
    // instead of its raw bytes.
    friend void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }
};

class ScaledSizeRule : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ScaledSizeRule, GivesTheTruncatedWidthAtTheTargetHeight) {
    const SizeCase& c = GetParam();
    const auto size = scaled_size(c.width, c.height, c.target);
    // Must stop the test on a mismatch, since the lines below read `expected` whenever a size came
    // back.
    ASSERT_EQ(size.has_value(), c.expected.has_value());
    if (size) {
        EXPECT_EQ(size->width, c.expected->first);
        EXPECT_EQ(size->height, c.expected->second);
    }
}

// The height becomes the target and the width follows the ratio: 260 * (130 / 520) = 65. In
// truncates_not_rounds, 3 * (5 / 4) = 3.75 gives 3. In width_below_one_fails, 1 * (100 / 1000) =
// 0.1 would truncate to 0, which is refused, as is twice INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaledSizeRule,
    ::testing::Values(
        SizeCase{"tall_logo_shrinks", 260, 520, 130, std::pair{65, 130}},
        SizeCase{"small_illustration_grows", 50, 40, 100, std::pair{125, 100}},
        SizeCase{"truncates_not_rounds", 3, 4, 5, std::pair{3, 5}},
        // 13/3 in double is a hair below the real ratio: 27 * it is 116.99..., not 117.
        SizeCase{"ratio_taken_in_double_first", 27, 3, 13, std::pair{116, 13}},
        SizeCase{"one_pixel_grows", 1, 1, 130, std::pair{130, 130}},
        SizeCase{"width_below_one_fails", 1, 1000, 100, std::nullopt},
        SizeCase{"zero_height_fails", 10, 0, 100, std::nullopt},
        SizeCase{"negative_height_fails", 10, -5, 100, std::nullopt},
        SizeCase{"zero_width_fails", 0, 10, 100, std::nullopt},
        SizeCase{"zero_target_fails", 10, 10, 0, std::nullopt},
        SizeCase{"negative_target_fails", 10, 10, -130, std::nullopt},
        SizeCase{"width_beyond_int_fails", INT_MAX, 1, 2, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- resample_rgba ------------------------------------------------------------------------

namespace {

using Pixels = std::vector<std::uint8_t>;
// One pixel in the byte order of the buffers, with the colour not multiplied by alpha.
struct Rgba {
    std::uint8_t r, g, b, a;
};

// A `width` x `height` image that is `fill` inside the rectangle [x0, x1) x [y0, y1) and
// `outside` elsewhere.
Pixels rectangle(int width, int height, int x0, int y0, int x1, int y1, Rgba fill,
                 Rgba outside = {0, 0, 0, 0}) {
    Pixels p;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgba c = (x >= x0 && x < x1 && y >= y0 && y < y1) ? fill : outside;
            // Pixels are appended row by row from the top, four bytes each, the layout that `at`
            // relies on.
            p.insert(p.end(), {c.r, c.g, c.b, c.a});
        }
    return p;
}

Rgba at(const Pixels& p, int width, int x, int y) {
    // The cast makes the product size_t rather than int. For a 12-pixel-wide image, the pixel at x
    // 3, y 2 starts at byte (2 * 12 + 3) * 4 = 108. Nothing checks the range, so x and y must lie
    // inside the image.
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

// Lanczos-3 in double precision, the way ImageMagick resizes: weights stretched by the scale
// when shrinking, edges repeated, colours weighted by alpha, clamped once at the end.
Pixels exact_lanczos(const Pixels& src, int width, int height, int new_width, int new_height) {
    auto lanczos3 = [](double x) {
        // The formula below would be 0 / 0 here; its limit is 1.
        if (x == 0)
            return 1.0;
        if (std::fabs(x) >= 3)
            return 0.0;
        const double px = M_PI * x;
        return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
    };
    // One axis: `n` samples to `new_n`, reading sample i of line k through `get`.
    auto pass = [&](const std::vector<double>& in, int w, int h, int new_w, int new_h,
                    bool along_x) {
        // Starts at zero, because the taps are added up in place.
        std::vector<double> out(static_cast<std::size_t>(new_w) * new_h * 4);
        // `n` runs along the axis being resized and `lines` across it, so one body serves both
        // rows and columns.
        const int n = along_x ? w : h, new_n = along_x ? new_w : new_h, lines = along_x ? h : w;
        // Shrinking 90 to 45 gives scale 2 and stretch 2, so the kernel reaches 6 source samples
        // to each side. When growing, the scale is below 1 and stretch stays 1, which keeps the
        // reach at 3.
        const double scale = static_cast<double>(n) / new_n, stretch = std::max(1.0, scale);
        for (int o = 0; o < new_n; ++o) {
            // Positions are pixel centres: at scale 2, output 0 is centred on 1.0, halfway between
            // source samples 0 and 1, whose centres are 0.5 and 1.5.
            const double centre = (o + 0.5) * scale;
            std::vector<std::pair<int, double>> taps;
            double total = 0;
            // May start below 0 and end past n - 1; for centre 1.0 and stretch 2 it runs from -5
            // to 7.
            for (int i = static_cast<int>(std::floor(centre - 3 * stretch));
                 i <= static_cast<int>(std::ceil(centre + 3 * stretch)); ++i) {
                const double weight = lanczos3((i + 0.5 - centre) / stretch);
                // Only the index is clamped. The weight still belongs to the unclamped position,
                // so sample 0 is counted again for each tap left of the edge, which is what
                // repeats the edge.
                taps.emplace_back(std::clamp(i, 0, n - 1), weight);
                total += weight;
            }
            for (int k = 0; k < lines; ++k)
                for (auto [i, weight] : taps)
                    for (int ch = 0; ch < 4; ++ch) {
                        // Line k is a row when working along x and a column otherwise; the stride
                        // is the row width of the image being read or written.
                        const std::size_t from =
                            along_x ? (std::size_t(k) * w + i) * 4 : (std::size_t(i) * w + k) * 4;
                        const std::size_t to = along_x ? (std::size_t(k) * new_w + o) * 4
                                                       : (std::size_t(o) * new_w + k) * 4;
                        // Dividing by the total makes the weights add up to 1, so an even area
                        // keeps its value.
                        out[to + ch] += weight / total * in[from + ch];
                    }
        }
        return out;
    };
    // Colour is multiplied by alpha before filtering, so the colour stored in a transparent pixel
    // adds nothing to its neighbours.
    std::vector<double> premultiplied(src.size());
    for (std::size_t i = 0; i < src.size(); i += 4) {
        for (int ch = 0; ch < 3; ++ch)
            premultiplied[i + ch] = src[i + ch] * (src[i + 3] / 255.0);
        premultiplied[i + 3] = src[i + 3];
    }
    // The rows are resized first, so the second pass reads an image already new_width wide but
    // still `height` high. Values stay unrounded and may leave 0 to 255 between the passes.
    const auto wide = pass(premultiplied, width, height, new_width, height, true);
    const auto done = pass(wide, new_width, height, new_width, new_height, false);
    Pixels result(done.size());
    for (std::size_t i = 0; i < done.size(); i += 4) {
        const double alpha = done[i + 3]; // divided out before it is clamped
        // Undoes the multiplication by alpha. Where alpha is zero or below there is nothing to
        // divide by, and the colour is set to 0.
        for (int ch = 0; ch < 3; ++ch)
            result[i + ch] =
                alpha <= 0 ? 0
                           : static_cast<std::uint8_t>(
                                 std::lround(std::clamp(done[i + ch] * 255.0 / alpha, 0.0, 255.0)));
        result[i + 3] = static_cast<std::uint8_t>(std::lround(std::clamp(alpha, 0.0, 255.0)));
    }
    return result;
}

// The largest difference of one channel between two images drawn over the header background,
// which is how a person sees them.
int largest_visible_difference(const Pixels& a, const Pixels& b) {
    const int background[3] = {0x00, 0x11, 0x30};
    int largest = 0;
    for (std::size_t i = 0; i < a.size(); i += 4)
        for (int ch = 0; ch < 3; ++ch) {
            // Ordinary blending: at alpha 0 this is just the background, whatever colour the pixel
            // holds, and at 255 just the pixel.
            auto over = [&](const Pixels& p) {
                return (p[i + ch] * p[i + 3] + background[ch] * (255 - p[i + 3])) / 255.0;
            };
            largest =
                std::max(largest, static_cast<int>(std::lround(std::fabs(over(a) - over(b)))));
        }
    return largest;
}

// Three different channel values, so mixed-up channels would show; white cannot reveal that.
constexpr Rgba ACCENT{0x39, 0xC4, 0x9F, 255};
constexpr Rgba WHITE{255, 255, 255, 255};

} // namespace

struct ShapeCase {
    const char* name;
    int width, height, new_width, new_height;
    Rgba colour;

    friend void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }
};

class ResampleShape : public ::testing::TestWithParam<ShapeCase> {};

// Lanczos rings past the edge of a shape; where the rings lift alpha above what pixman can
// hold, dividing the colour back out of a clipped alpha brightens the rim.
TEST_P(ResampleShape, KeepsTheColourUpToTheEdgesAndTheCornersTransparent) {
    const ShapeCase& c = GetParam();
    // The shape covers the middle half of each axis. At 64 to 23 a three-lobe kernel reaches 3 *
    // 64 / 23, about 8.3 source pixels, well short of the 16-pixel margin. That is why the corners
    // can be expected to have exactly zero alpha and the middle exactly the original colour.
    const int margin_x = c.width / 4, margin_y = c.height / 4;
    const Pixels src = rectangle(c.width, c.height, margin_x, margin_y, c.width - margin_x,
                                 c.height - margin_y, c.colour);
    const auto out = resample_rgba(src, c.width, c.height, c.new_width, c.new_height);
    ASSERT_TRUE(out);
    ASSERT_EQ(out->size(), static_cast<std::size_t>(c.new_width) * c.new_height * 4);

    const Rgba middle = at(*out, c.new_width, c.new_width / 2, c.new_height / 2);
    EXPECT_EQ(middle.r, c.colour.r);
    EXPECT_EQ(middle.g, c.colour.g);
    EXPECT_EQ(middle.b, c.colour.b);
    EXPECT_EQ(middle.a, 255);
    EXPECT_EQ(at(*out, c.new_width, 0, 0).a, 0);
    EXPECT_EQ(at(*out, c.new_width, c.new_width - 1, c.new_height - 1).a, 0);

    for (int y = 0; y < c.new_height; ++y)
        for (int x = 0; x < c.new_width; ++x) {
            const Rgba p = at(*out, c.new_width, x, y);
            if (p.a < 64) // too faint to show a tint
                continue;
            // Checks the rim too, where alpha is partial: only alpha may fade there, while the
            // colour stays within 2 levels of the original.
            EXPECT_NEAR(p.r, c.colour.r, 2) << "at " << x << "," << y << " alpha " << int(p.a);
            EXPECT_NEAR(p.g, c.colour.g, 2) << "at " << x << "," << y << " alpha " << int(p.a);
            EXPECT_NEAR(p.b, c.colour.b, 2) << "at " << x << "," << y << " alpha " << int(p.a);
        }
}

INSTANTIATE_TEST_SUITE_P(Cases, ResampleShape,
                         ::testing::Values(ShapeCase{"accent_shrinks", 64, 64, 23, 23, ACCENT},
                                           ShapeCase{"accent_grows", 20, 20, 53, 53, ACCENT},
                                           ShapeCase{"white_shrinks", 64, 48, 30, 22, WHITE},
                                           ShapeCase{"white_grows", 16, 16, 50, 50, WHITE}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Resample, MatchesAnExactLanczosWithinThreeLevels) {
    // White bars and an accent block on transparent, next to each other: thin strokes,
    // touching colours and transparent gaps, as in the logo's lettering.
    const int w = 90, h = 60;
    Pixels src = rectangle(w, h, 40, 10, 80, 50, ACCENT);
    // Five bars, starting at x = 6, 13, 20, 27 and 34, each 3 pixels wide with 4 transparent
    // columns between them.
    for (int x = 6; x < 36; x += 7)
        for (int y = 8; y < 52; ++y)
            for (int dx = 0; dx < 3; ++dx) {
                const std::size_t i = (static_cast<std::size_t>(y) * w + x + dx) * 4;
                // Sets all four bytes to 255, which is opaque white.
                std::fill(&src[i], &src[i + 4], 255);
            }
    // An exact halving, an uneven shrink, an enlargement, and a case where only the height
    // changes.
    for (auto [new_w, new_h] : {std::pair{45, 30}, {31, 20}, {200, 133}, {90, 47}}) {
        const auto out = resample_rgba(src, w, h, new_w, new_h);
        ASSERT_TRUE(out);
        EXPECT_LE(largest_visible_difference(*out, exact_lanczos(src, w, h, new_w, new_h)), 3)
            << new_w << "x" << new_h;
    }
}

TEST(Resample, AtItsOwnSizeComesBackUnchanged) {
    // Holds both opaque and fully transparent pixels, and they must come back byte for byte.
    const Pixels src = rectangle(12, 9, 3, 2, 8, 7, ACCENT);
    const auto out = resample_rgba(src, 12, 9, 12, 9);
    ASSERT_TRUE(out);
    EXPECT_EQ(*out, src);
}

// Refusal is an empty result. The cases are a zero width, a negative height, a buffer of 16 bytes
// where 3x2 needs 24, and an empty source.
TEST(Resample, RefusesBadSizes) {
    const Pixels four_pixels(2 * 2 * 4, 255);
    EXPECT_FALSE(resample_rgba(four_pixels, 2, 2, 0, 1));
    EXPECT_FALSE(resample_rgba(four_pixels, 2, 2, 1, -1));
    EXPECT_FALSE(resample_rgba(four_pixels, 3, 2, 1, 1)); // buffer too short for 3x2
    EXPECT_FALSE(resample_rgba({}, 0, 0, 1, 1));
}

TEST(ImageSupport, IsAvailableWithTheInstalledPixman) {
    EXPECT_TRUE(image_support_available());
}
