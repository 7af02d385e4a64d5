#include "app/photo_image.hpp"

#include "app/core/resample.hpp"
#include "platform/fs_path.hpp"
#include "tk/interp.hpp"

#include <tk.h>

#include <exception>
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

// The photo's pixels as packed RGBA; a block without an alpha byte is opaque.
std::vector<std::uint8_t> read_block(const Tk_PhotoImageBlock& block) {
    const int alpha = block.offset[3];
    const bool has_alpha = alpha >= 0 && alpha < block.pixelSize && alpha != block.offset[0] &&
                           alpha != block.offset[1] && alpha != block.offset[2];
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(block.width) * block.height * 4);
    std::uint8_t* out = rgba.data();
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
    return rgba;
}

std::optional<std::string> load_scaled(tk::Interp& tcl, bool can_resample, const std::string& path,
                                       int target_height) {
    // Tcl 8.6 reads a leading "~" as a home folder; the file we checked is the literal name.
    const std::string tcl_path = path.front() == '~' ? "./" + path : path;
    PhotoOwner source(tcl, tcl("image", "create", "photo", "-file", tcl_path).str());

    Tk_PhotoHandle source_handle = Tk_FindPhoto(tcl.raw(), source.name().c_str());
    if (!source_handle)
        return std::nullopt;
    Tk_PhotoImageBlock block;
    Tk_PhotoGetImage(source_handle, &block);
    const auto size = scaled_size(block.width, block.height, target_height);
    if (!size)
        return std::nullopt;
    // Our own images are drawn at the size they are shown: reading them is all there is to do.
    if (size->width == block.width && size->height == block.height)
        return source.release();
    // Only now is the resampler needed: a library that fails its probe cannot cost the images
    // that need none.
    if (!can_resample || !image_support_available())
        return std::nullopt;
    auto pixels =
        resample_rgba(read_block(block), block.width, block.height, size->width, size->height);
    if (!pixels)
        return std::nullopt;

    PhotoOwner result(
        tcl, tcl("image", "create", "photo", "-width", size->width, "-height", size->height).str());
    Tk_PhotoHandle result_handle = Tk_FindPhoto(tcl.raw(), result.name().c_str());
    if (!result_handle)
        return std::nullopt;
    Tk_PhotoImageBlock out;
    out.pixelPtr = pixels->data();
    out.width = size->width;
    out.height = size->height;
    out.pitch = size->width * 4;
    out.pixelSize = 4;
    out.offset[0] = 0;
    out.offset[1] = 1;
    out.offset[2] = 2;
    out.offset[3] = 3;
    if (Tk_PhotoPutBlock(tcl.raw(), result_handle, &out, 0, 0, size->width, size->height,
                         TK_PHOTO_COMPOSITE_SET) != TCL_OK)
        return std::nullopt;
    return result.release();
}

} // namespace

std::optional<std::string> load_scaled_image(Tcl_Interp* interp, bool image_support,
                                             const std::string& path, int target_height) {
    if (!interp || !platform::is_regular_file(path))
        return std::nullopt;
    tk::Interp tcl(interp);
    try {
        auto name = load_scaled(tcl, image_support, path, target_height);
        if (!name)
            Tcl_ResetResult(interp);
        return name;
    } catch (const std::exception&) {
        // A decoration that cannot be loaded is left out without a word.
        Tcl_ResetResult(interp);
        return std::nullopt;
    }
}

} // namespace vantrel::app
