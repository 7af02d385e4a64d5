#include "app/photo_image.hpp"

#include "app/core/resample.hpp"
#include "app/png_decode.hpp"
#include "platform/fs_path.hpp"
#include "tk/interp.hpp"

#include <tk.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

namespace vantrel::app {

namespace {

/// Deletes a photo image on scope exit unless released.
class PhotoOwner {
  public:
    PhotoOwner(tk::Interp& tcl, std::string name) : tcl_(tcl), name_(std::move(name)) {}
    PhotoOwner(const PhotoOwner&) = delete;
    PhotoOwner& operator=(const PhotoOwner&) = delete;
    ~PhotoOwner() {
        if (!name_.empty())
            tcl_.try_call({"image", "delete", name_});
    }
    const std::string& name() const { return name_; }
    std::string release() { return std::exchange(name_, std::string()); }

  private:
    tk::Interp& tcl_;
    std::string name_;
};

// Tcl 8.6 reads a leading "~" as a home folder; the file we checked is the literal name.
std::string literal_path(const std::string& path) {
    return path.front() == '~' ? "./" + path : path;
}

// The photo's pixels as packed RGBA; a block without an alpha byte is opaque.
RgbaImage read_block(const Tk_PhotoImageBlock& block) {
    const int alpha = block.offset[3];
    const bool has_alpha = alpha >= 0 && alpha < block.pixelSize && alpha != block.offset[0] &&
                           alpha != block.offset[1] && alpha != block.offset[2];
    RgbaImage image{
        block.width, block.height,
        std::vector<std::uint8_t>(static_cast<std::size_t>(block.width) * block.height * 4)};
    std::uint8_t* out = image.rgba.data();
    for (int y = 0; y < block.height; ++y) {
        const unsigned char* row = block.pixelPtr + static_cast<std::ptrdiff_t>(y) * block.pitch;
        for (int x = 0; x < block.width; ++x, out += 4) {
            const unsigned char* pixel = row + static_cast<std::ptrdiff_t>(x) * block.pixelSize;
            out[0] = pixel[block.offset[0]];
            out[1] = pixel[block.offset[1]];
            out[2] = pixel[block.offset[2]];
            out[3] = has_alpha ? pixel[alpha] : 255;
        }
    }
    return image;
}

// A picture file larger than this is none the window could show: its pictures are a few
// hundred pixels, and a plain PNG decodes to at most MAX_PLAIN_PNG_BYTES. (A Tcl value holds at
// most 2 GiB; a larger file read into one ends the process.)
constexpr std::uintmax_t MAX_PICTURE_FILE_BYTES = MAX_PLAIN_PNG_BYTES;

bool larger_than_any_picture(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(platform::to_path(path), ec);
    return !ec && size > MAX_PICTURE_FILE_BYTES;
}

// The file's pixels when it is a plain PNG (decode_plain_png). Only a file that begins as a PNG
// is read whole.
std::optional<RgbaImage> read_plain_png(const std::string& path) {
    static constexpr char png_signature[8] = {'\x89', 'P', 'N', 'G', '\r', '\n', '\x1a', '\n'};
    tk::Obj path_obj(literal_path(path));
    Tcl_Channel channel = Tcl_FSOpenFileChannel(nullptr, path_obj.get(), "rb", 0);
    if (!channel)
        return std::nullopt;
    tk::Obj contents;
    Tcl_SetChannelOption(nullptr, channel, "-translation", "binary");
    char signature[sizeof png_signature];
    int read = -1;
    if (Tcl_Read(channel, signature, sizeof signature) == sizeof signature &&
        std::memcmp(signature, png_signature, sizeof signature) == 0 &&
        Tcl_Seek(channel, 0, SEEK_SET) == 0)
        read = Tcl_ReadChars(channel, contents.get(), -1, 0);
    Tcl_Close(nullptr, channel);
    if (read < 0)
        return std::nullopt;
    int length = 0;
    const unsigned char* bytes = Tcl_GetByteArrayFromObj(contents.get(), &length);
    return decode_plain_png({bytes, static_cast<std::size_t>(length)});
}

// The file's pixels: a plain PNG decoded here, anything else read by Tk into a photo that is
// deleted again. nullopt when neither can read it.
std::optional<RgbaImage> read_pixels(tk::Interp& tcl, const std::string& path) {
    if (auto image = read_plain_png(path))
        return image;
    PhotoOwner source(tcl, tcl("image", "create", "photo", "-file", literal_path(path)).str());
    Tk_PhotoHandle handle = Tk_FindPhoto(tcl.raw(), source.name().c_str());
    if (!handle)
        return std::nullopt;
    Tk_PhotoImageBlock block;
    Tk_PhotoGetImage(handle, &block);
    return read_block(block);
}

// A new photo holding `image`; its alpha is handed to Tk only when `with_alpha`.
std::optional<std::string> new_photo(tk::Interp& tcl, RgbaImage& image, bool with_alpha) {
    PhotoOwner result(
        tcl, tcl("image", "create", "photo", "-width", image.width, "-height", image.height).str());
    Tk_PhotoHandle handle = Tk_FindPhoto(tcl.raw(), result.name().c_str());
    if (!handle)
        return std::nullopt;
    Tk_PhotoImageBlock block;
    block.pixelPtr = image.rgba.data();
    block.width = image.width;
    block.height = image.height;
    block.pitch = image.width * 4;
    block.pixelSize = 4;
    block.offset[0] = 0;
    block.offset[1] = 1;
    block.offset[2] = 2;
    // Tk takes an alpha offset outside the pixel as "no alpha": every pixel opaque, the whole
    // block one rectangle of its valid region.
    block.offset[3] = with_alpha ? 3 : block.pixelSize;
    if (Tk_PhotoPutBlock(tcl.raw(), handle, &block, 0, 0, image.width, image.height,
                         TK_PHOTO_COMPOSITE_SET) != TCL_OK)
        return std::nullopt;
    return result.release();
}

Rgb colour_of(tk::Interp& tcl, const std::string& colour) {
    std::vector<std::string> parts;
    if (!tk::split_list(tcl("winfo", "rgb", ".", colour).str(), parts) || parts.size() != 3)
        throw tk::TclError("not a colour: " + colour);
    // Tk gives 16 bits a channel, an 8-bit value v as v * 257.
    auto channel = [](const std::string& v) {
        return static_cast<std::uint8_t>(std::stoi(v) >> 8);
    };
    return {channel(parts[0]), channel(parts[1]), channel(parts[2])};
}

std::optional<std::string> load_scaled(tk::Interp& tcl, bool can_resample, const std::string& path,
                                       int target_height, const std::string& background) {
    auto image = read_pixels(tcl, path);
    if (!image)
        return std::nullopt;
    const auto size = scaled_size(image->width, image->height, target_height);
    if (!size)
        return std::nullopt;
    // Our own images are drawn at the size they are shown: no resampling, so no resampler.
    if (size->width != image->width || size->height != image->height) {
        // Only now is the resampler needed: a library that fails its probe cannot cost the
        // images that need none.
        if (!can_resample || !image_support_available())
            return std::nullopt;
        auto pixels =
            resample_rgba(image->rgba, image->width, image->height, size->width, size->height);
        if (!pixels)
            return std::nullopt;
        *image = RgbaImage{size->width, size->height, std::move(*pixels)};
    }
    flatten_onto(image->rgba, colour_of(tcl, background));
    return new_photo(tcl, *image, false);
}

/// Runs `load` on the image at `path` when it is a file no larger than any picture the window
/// could show (larger_than_any_picture). A decoration that cannot be loaded is
/// left out without a word: nothing, and the interpreter's result cleared.
template <typename Load>
std::optional<std::string> quietly(Tcl_Interp* interp, const std::string& path, Load load) {
    if (!interp || !platform::is_regular_file(path) || larger_than_any_picture(path))
        return std::nullopt;
    tk::Interp tcl(interp);
    try {
        std::optional<std::string> name = load(tcl);
        if (!name)
            Tcl_ResetResult(interp);
        return name;
    } catch (const std::exception&) {
        Tcl_ResetResult(interp);
        return std::nullopt;
    }
}

} // namespace

std::optional<std::string> load_scaled_image(Tcl_Interp* interp, bool image_support,
                                             const std::string& path, int target_height,
                                             const std::string& background) {
    return quietly(interp, path, [&](tk::Interp& tcl) {
        return load_scaled(tcl, image_support, path, target_height, background);
    });
}

std::optional<std::string> load_icon_photo(Tcl_Interp* interp, const std::string& path) {
    return quietly(interp, path, [&](tk::Interp& tcl) -> std::optional<std::string> {
        if (auto image = read_plain_png(path))
            return new_photo(tcl, *image, true);
        return tcl("image", "create", "photo", "-file", literal_path(path)).str();
    });
}

} // namespace vantrel::app
