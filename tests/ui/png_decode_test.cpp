// The plain-PNG decoder against Tk's own reader, on files made here byte by byte.

#include "../temp_tree.hpp"
#include "app/photo_image.hpp"
#include "app/png_decode.hpp"
#include "tk_fixture.hpp"

#include <cstring>
#include <filesystem>
#include <fstream>

using namespace vantrel;
using app::decode_plain_png;
namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, as PNG stores its integers: 300 becomes 0, 0, 1, 44.
void put32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// `type` must have four characters. The length counts the data alone, while the checksum covers
// type and data but not the length, which is why those two are joined first.
void chunk(Bytes& out, const char* type, const Bytes& data, bool bad_crc = false) {
    put32(out, static_cast<std::uint32_t>(data.size()));
    Bytes typed(type, type + 4);
    typed.insert(typed.end(), data.begin(), data.end());
    out.insert(out.end(), typed.begin(), typed.end());
    const std::uint32_t crc =
        Tcl_ZlibCRC32(Tcl_ZlibCRC32(0, nullptr, 0), typed.data(), static_cast<int>(typed.size()));
    // Flipping one bit is enough to make the checksum wrong while the data stays intact.
    put32(out, bad_crc ? crc ^ 1 : crc);
}

// Gives the zlib format that IDAT data needs. The compressed bytes belong to the interpreter's
// result, so they are copied out before the reset lets go of them.
Bytes deflate(Tcl_Interp* interp, const Bytes& raw) {
    tk::Obj data(Tcl_NewByteArrayObj(raw.data(), static_cast<int>(raw.size())));
    EXPECT_EQ(Tcl_ZlibDeflate(interp, TCL_ZLIB_FORMAT_ZLIB, data.get(), 6, nullptr), TCL_OK);
    int length = 0;
    const unsigned char* bytes = Tcl_GetByteArrayFromObj(Tcl_GetObjResult(interp), &length);
    Bytes out(bytes, bytes + length);
    Tcl_ResetResult(interp);
    return out;
}

/// How a test PNG is made; each field a way a file can differ from the plain kind.
struct PngLayout {
    // The defaults describe a 7 by 5 RGBA picture that the decoder accepts. Cases name only the
    // fields they change, and designated initialisers must follow the order of declaration here.
    int width = 7;
    int height = 5;
    int colour = 6; // 2 RGB, 6 RGBA, 3 palette
    int depth = 8;
    int filter = 0; // the filter byte of every row (0-4 valid)
    int interlace = 0;
    bool transparency_chunk = false;
    bool bad_crc = false;
    bool unknown_critical_chunk = false;
    int extra_rows = 0; // rows of data beyond the image (negative: missing)
    bool cut_at_end = false;
};

// Samples that look like noise, so every filter meets carries, edges and Paeth's ties; small
// steps in half of the rows, as in drawn images, where the ties are many.
std::uint8_t sample(int x, int y, int c) {
    // Unsigned: the products wrap by design.
    const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    // The value depends on the position alone, so a layout gives the same samples on each run.
    std::uint32_t h = u(x) * 73856093u ^ u(y) * 19349663u ^ u(c) * 83492791u;
    h = (h ^ (h >> 13)) * 0x5bd1e995u;
    if (y % 2)
        return static_cast<std::uint8_t>(100 + (h >> 24) % 4);
    return static_cast<std::uint8_t>(h >> 24);
}

// Picks whichever of left, up and up-left lies nearest to a + b - c, and ties go in that order.
// Left 10, up 16, up-left 14 gives p = 12 and distances 2, 4, 2: left wins the tie and 10 is
// returned.
std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return static_cast<std::uint8_t>(pa <= pb && pa <= pc ? a : pb <= pc ? b : c);
}

// Filters and compresses the rows, then writes the chunks in the order PNG requires, with PLTE and
// tRNS ahead of the image data.
Bytes make_png(Tcl_Interp* interp, const PngLayout& s) {
    const int channels = s.colour == 6 ? 4 : s.colour == 2 ? 3 : 1;
    // Whole bytes per pixel, the distance filters look back: 4 for 8-bit RGBA, 8 for 16-bit. The
    // depth has to be a multiple of 8.
    const int bpp = channels * s.depth / 8;
    const int stride = s.width * bpp;
    Bytes raw;
    // PNG treats the row above the first one as zeros.
    std::vector<std::uint8_t> previous(stride, 0);
    for (int y = 0; y < s.height + s.extra_rows; ++y) {
        std::vector<std::uint8_t> row(stride);
        for (int i = 0; i < stride; ++i)
            row[i] = s.colour == 3 ? 0 : sample(i / bpp, y, i % bpp);
        raw.push_back(static_cast<std::uint8_t>(s.filter));
        for (int i = 0; i < stride; ++i) {
            // Predictions use the unfiltered bytes, which a decoder has rebuilt by the time it
            // needs them. Left of the first pixel counts as 0.
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = previous[i];
            const int up_left = i >= bpp ? previous[i - bpp] : 0;
            // Stays 0 for filter 0 and also for an invalid number such as 5, whose rows are then
            // plain samples under an unknown filter byte.
            int predicted = 0;
            switch (s.filter) {
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                predicted = (left + up) / 2;
                break;
            case 4:
                predicted = paeth(left, up, up_left);
                break;
            }
            // The difference wraps modulo 256: 10 predicted as 250 is stored as 16, and a decoder
            // gets 250 + 16 = 266, which is 10 again.
            raw.push_back(static_cast<std::uint8_t>(row[i] - predicted));
        }
        previous = row;
    }
    if (s.extra_rows < 0)
        raw.resize(static_cast<std::size_t>(s.height + s.extra_rows) * (stride + 1));

    Bytes png = {137, 80, 78, 71, 13, 10, 26, 10};
    Bytes header;
    put32(header, static_cast<std::uint32_t>(s.width));
    put32(header, static_cast<std::uint32_t>(s.height));
    // The two zeros are the compression and filter methods, for which PNG defines no other value.
    header.insert(header.end(),
                  {static_cast<std::uint8_t>(s.depth), static_cast<std::uint8_t>(s.colour), 0, 0,
                   static_cast<std::uint8_t>(s.interlace)});
    chunk(png, "IHDR", header);
    // A lowercase first letter marks a chunk that readers may skip, so the accepted files also
    // show that the decoder passes over one.
    chunk(png, "tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    // One entry is enough, since palette rows hold only index 0.
    if (s.colour == 3)
        chunk(png, "PLTE", {1, 2, 3});
    if (s.transparency_chunk)
        chunk(png, "tRNS", {0, 1, 0, 2, 0, 3});
    // The uppercase first letter marks the chunk as critical: a reader that does not know it must
    // not go on.
    if (s.unknown_critical_chunk)
        chunk(png, "ZZZZ", {1});
    const Bytes compressed = deflate(interp, raw);
    // Two IDAT chunks: the stream may be split anywhere.
    const std::size_t half = compressed.size() / 2;
    chunk(png, "IDAT", Bytes(compressed.begin(), compressed.begin() + half), s.bad_crc);
    chunk(png, "IDAT", Bytes(compressed.begin() + half, compressed.end()));
    if (!s.cut_at_end)
        chunk(png, "IEND", {});
    return png;
}

} // namespace

class PlainPng : public vantrel::testing::TkTest {
  protected:
    // The stream is a temporary, closed at the end of its statement, so the file is complete on
    // return. A second write under the same name replaces the first.
    std::string write(const Bytes& png, const std::string& name = "test.png") {
        const fs::path path = tree.root() / name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
        return path.string();
    }

    /// Tk's own reading of `png`, as packed RGBA.
    Bytes tk_pixels(const Bytes& png) {
        // The block points into Tk's own storage, so the pixels are copied out before the image is
        // deleted.
        const std::string image = (*tk)("image", "create", "photo", "-file", write(png)).str();
        Tk_PhotoImageBlock block;
        Tk_PhotoGetImage(Tk_FindPhoto(interp, image.c_str()), &block);
        Bytes out;
        // Pitch, pixel size and offsets come from the block, so the copy assumes nothing about how
        // Tk lays out a row.
        for (int y = 0; y < block.height; ++y)
            for (int x = 0; x < block.width; ++x)
                for (int c = 0; c < 4; ++c)
                    out.push_back(
                        block.pixelPtr[y * block.pitch + x * block.pixelSize + block.offset[c]]);
        (*tk)("image", "delete", image);
        return out;
    }

    vantrel::testing::TempTree tree{"png"};
};

struct DecodeCase {
    const char* name;
    PngLayout layout;

    friend void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }
};

class PlainPngDecodes : public PlainPng, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(PlainPngDecodes, TheSamePixelsAsTksReader) {
    const Bytes png = make_png(interp, GetParam().layout);
    const auto image = decode_plain_png(png);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, GetParam().layout.width);
    EXPECT_EQ(image->height, GetParam().layout.height);
    // Compares whole buffers, so the size must match too: 7 x 5 x 4 = 140 bytes for the default
    // layout. RGB files also need four bytes a pixel, with the alpha Tk gives them.
    EXPECT_EQ(image->rgba, tk_pixels(png));
}

// one_pixel has neither a left nor an upper neighbour, so its predictions are all 0. A width of
// 300 does not fit in the lowest byte of the header field.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlainPngDecodes,
    ::testing::Values(DecodeCase{"rgba_unfiltered", {}}, DecodeCase{"rgba_sub", {.filter = 1}},
                      DecodeCase{"rgba_up", {.filter = 2}},
                      DecodeCase{"rgba_average", {.filter = 3}},
                      DecodeCase{"rgba_paeth", {.width = 64, .height = 16, .filter = 4}},
                      DecodeCase{"rgb_paeth",
                                 {.width = 64, .height = 16, .colour = 2, .filter = 4}},
                      DecodeCase{"rgb_average", {.colour = 2, .filter = 3}},
                      DecodeCase{"one_pixel", {.width = 1, .height = 1, .filter = 4}},
                      DecodeCase{"wide_row", {.width = 300, .height = 2, .filter = 1}}),
    [](const auto& info) { return std::string(info.param.name); });

class PlainPngDeclines : public PlainPng, public ::testing::WithParamInterface<DecodeCase> {};

TEST_P(PlainPngDeclines, AnythingButAWholePlainPng) {
    EXPECT_FALSE(decode_plain_png(make_png(interp, GetParam().layout)));
}

// Each layout differs from an accepted one by a single trait; 8-bit RGB alone decodes, for
// instance, and the tRNS chunk is what rules it out. With 29 bytes a row, the row cases inflate to
// 116 and 174 bytes instead of 145, and both are declined.
INSTANTIATE_TEST_SUITE_P(Cases, PlainPngDeclines,
                         ::testing::Values(DecodeCase{"sixteen_bit", {.depth = 16}},
                                           DecodeCase{"palette", {.colour = 3}},
                                           DecodeCase{"interlaced", {.interlace = 1}},
                                           DecodeCase{"colour_key_transparency",
                                                      {.colour = 2, .transparency_chunk = true}},
                                           DecodeCase{"damaged_chunk", {.bad_crc = true}},
                                           DecodeCase{"unknown_critical_chunk",
                                                      {.unknown_critical_chunk = true}},
                                           DecodeCase{"rows_missing", {.extra_rows = -1}},
                                           DecodeCase{"rows_beyond_the_image", {.extra_rows = 1}},
                                           DecodeCase{"unknown_filter", {.filter = 5}},
                                           DecodeCase{"no_end_chunk", {.cut_at_end = true}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlainPng, DeclinesEveryCutOfAFile) {
    const Bytes png = make_png(interp, {.filter = 4});
    // Starts at 0, so an empty input is covered, and stops one byte short of the whole file.
    for (std::size_t size = 0; size < png.size(); ++size)
        EXPECT_FALSE(decode_plain_png(std::span(png.data(), size))) << "cut at " << size;
    // Bytes after the end chunk are not the image's.
    Bytes longer = png;
    longer.push_back(0);
    EXPECT_TRUE(decode_plain_png(longer));
}

// What the decoder declines, Tk reads: a 16-bit file still becomes a photo.
TEST_F(PlainPng, OtherKindsAreReadByTk) {
    // The file has 10 rows and the height passed below is 10, so no scaling is due and the width
    // should still be 20.
    const std::string path = write(make_png(interp, {.width = 20, .height = 10, .depth = 16}));
    const auto image = app::load_scaled_image(interp, true, path, 10, "#001130");
    ASSERT_TRUE(image);
    EXPECT_EQ((*tk)("image", "width", *image).str(), "20");
    const auto icon = app::load_icon_photo(interp, path);
    ASSERT_TRUE(icon);
    EXPECT_EQ((*tk)("image", "height", *icon).str(), "10");
}
