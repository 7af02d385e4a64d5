#include "app/png_decode.hpp"

#include <tcl.h>

#include <climits>
#include <cstdlib>
#include <cstring>

namespace vantrel::app {

namespace {

constexpr std::uint8_t SIGNATURE[8] = {137, 80, 78, 71, 13, 10, 26, 10};

constexpr std::uint32_t chunk_type(const char (&name)[5]) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(name[0])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(name[3]));
}
constexpr std::uint32_t IHDR = chunk_type("IHDR");
constexpr std::uint32_t PLTE = chunk_type("PLTE");
constexpr std::uint32_t IDAT = chunk_type("IDAT");
constexpr std::uint32_t IEND = chunk_type("IEND");
constexpr std::uint32_t TRNS = chunk_type("tRNS");
// Bit 5 of a chunk type's first letter: set (lower case) for an ancillary chunk.
constexpr std::uint32_t ANCILLARY = 0x20000000;

std::uint32_t be32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

/// One reference to a Tcl_Obj, dropped on scope exit.
struct ObjRef {
    Tcl_Obj* obj;
    explicit ObjRef(Tcl_Obj* o) : obj(o) { Tcl_IncrRefCount(obj); }
    ObjRef(const ObjRef&) = delete;
    ObjRef& operator=(const ObjRef&) = delete;
    ~ObjRef() { Tcl_DecrRefCount(obj); }
};

// Inflates the zlib stream `compressed` into exactly `size` bytes; false when it holds more,
// less, or is damaged.
bool inflate_exact(const std::vector<std::uint8_t>& compressed, std::size_t size,
                   std::vector<std::uint8_t>& out) {
    if (compressed.size() > static_cast<std::size_t>(INT_MAX) || size >= INT_MAX)
        return false;
    Tcl_ZlibStream stream = nullptr;
    if (Tcl_ZlibStreamInit(nullptr, TCL_ZLIB_STREAM_INFLATE, TCL_ZLIB_FORMAT_ZLIB, 0, nullptr,
                           &stream) != TCL_OK)
        return false;
    struct Closer {
        Tcl_ZlibStream stream;
        ~Closer() { Tcl_ZlibStreamClose(stream); }
    } closer{stream};
    ObjRef input(Tcl_NewByteArrayObj(compressed.data(), static_cast<int>(compressed.size())));
    ObjRef output(Tcl_NewByteArrayObj(nullptr, 0));
    if (Tcl_ZlibStreamPut(stream, input.obj, TCL_ZLIB_FINALIZE) != TCL_OK)
        return false;
    // One byte of room beyond the image: a stream that fills it holds too much.
    if (Tcl_ZlibStreamGet(stream, output.obj, static_cast<int>(size) + 1) != TCL_OK ||
        !Tcl_ZlibStreamEof(stream))
        return false;
    int length = 0;
    const unsigned char* bytes = Tcl_GetByteArrayFromObj(output.obj, &length);
    if (static_cast<std::size_t>(length) != size)
        return false;
    out.assign(bytes, bytes + length);
    return true;
}

std::uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    return static_cast<std::uint8_t>(pb <= pc ? b : c);
}

// Undoes the per-row filters of `data` (each row: a filter byte, then `stride` bytes) in
// place; false for an unknown filter. The first `bpp` bytes of a row have no left neighbour
// and the first row none above (zeros, by the format), so those are done apart and the inner
// loops test nothing: this runs over every byte of every image at start-up.
bool unfilter(std::vector<std::uint8_t>& data, int height, std::size_t stride, std::size_t bpp) {
    const std::vector<std::uint8_t> zeros(stride, 0);
    const std::uint8_t* up = zeros.data();
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = data.data() + static_cast<std::size_t>(y) * (stride + 1);
        std::uint8_t* px = row + 1;
        switch (row[0]) {
        case 0:
            break;
        case 1:
            for (std::size_t i = bpp; i < stride; ++i)
                px[i] = static_cast<std::uint8_t>(px[i] + px[i - bpp]);
            break;
        case 2:
            for (std::size_t i = 0; i < stride; ++i)
                px[i] = static_cast<std::uint8_t>(px[i] + up[i]);
            break;
        case 3:
            for (std::size_t i = 0; i < bpp; ++i)
                px[i] = static_cast<std::uint8_t>(px[i] + up[i] / 2);
            for (std::size_t i = bpp; i < stride; ++i)
                px[i] = static_cast<std::uint8_t>(px[i] + (px[i - bpp] + up[i]) / 2);
            break;
        case 4:
            // Paeth with no left neighbour predicts the byte above.
            for (std::size_t i = 0; i < bpp; ++i)
                px[i] = static_cast<std::uint8_t>(px[i] + up[i]);
            for (std::size_t i = bpp; i < stride; ++i)
                px[i] = static_cast<std::uint8_t>(px[i] + paeth(px[i - bpp], up[i], up[i - bpp]));
            break;
        default:
            return false;
        }
        up = px;
    }
    return true;
}

} // namespace

std::optional<RgbaImage> decode_plain_png(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof SIGNATURE ||
        std::memcmp(bytes.data(), SIGNATURE, sizeof SIGNATURE) != 0)
        return std::nullopt;
    std::size_t at = sizeof SIGNATURE;
    RgbaImage image;
    int channels = 0;
    std::vector<std::uint8_t> compressed;
    bool header = false, ended = false;
    while (!ended) {
        if (bytes.size() - at < 12)
            return std::nullopt;
        const std::uint32_t length = be32(&bytes[at]);
        if (length > bytes.size() - at - 12 || length > INT_MAX - 4)
            return std::nullopt;
        const std::uint8_t* typed = &bytes[at + 4];
        const std::uint32_t type = be32(typed);
        const std::uint8_t* data = typed + 4;
        const std::uint32_t crc =
            Tcl_ZlibCRC32(Tcl_ZlibCRC32(0, nullptr, 0), typed, static_cast<int>(length + 4));
        if (crc != be32(data + length))
            return std::nullopt;
        at += 12 + static_cast<std::size_t>(length);

        if (!header && type != IHDR)
            return std::nullopt;
        if (type == IHDR) {
            if (header || length != 13)
                return std::nullopt;
            header = true;
            const std::uint32_t width = be32(data), height = be32(data + 4);
            const int depth = data[8], colour = data[9];
            // Compression and filter method 0 are the only ones defined; interlacing is left
            // to Tk.
            if (depth != 8 || (colour != 2 && colour != 6) || data[10] || data[11] || data[12])
                return std::nullopt;
            if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX ||
                static_cast<std::uint64_t>(width) * height > MAX_PLAIN_PNG_BYTES / 4)
                return std::nullopt;
            image.width = static_cast<int>(width);
            image.height = static_cast<int>(height);
            channels = colour == 6 ? 4 : 3;
        } else if (type == IDAT) {
            compressed.insert(compressed.end(), data, data + length);
        } else if (type == IEND) {
            ended = true;
        } else if (type == TRNS) { // NOLINT(bugprone-branch-clone): its own reason, below
            // A transparent colour key on RGB: rare, and Tk's reader knows it.
            return std::nullopt;
        } else if (type != PLTE && !(type & ANCILLARY)) {
            return std::nullopt;
        }
    }
    if (compressed.empty())
        return std::nullopt;

    const std::size_t stride = static_cast<std::size_t>(image.width) * channels;
    std::vector<std::uint8_t> rows;
    if (!inflate_exact(compressed, (stride + 1) * image.height, rows) ||
        !unfilter(rows, image.height, stride, static_cast<std::size_t>(channels)))
        return std::nullopt;

    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < image.height; ++y) {
        const std::uint8_t* in = rows.data() + static_cast<std::size_t>(y) * (stride + 1) + 1;
        if (channels == 4) {
            std::memcpy(out, in, stride);
            out += stride;
            continue;
        }
        for (int x = 0; x < image.width; ++x, in += 3, out += 4) {
            out[0] = in[0];
            out[1] = in[1];
            out[2] = in[2];
            out[3] = 255;
        }
    }
    return image;
}

} // namespace vantrel::app
