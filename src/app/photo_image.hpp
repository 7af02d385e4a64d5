#pragma once
// Tk photo images made from the program's image files.

#include <tcl.h>

#include <optional>
#include <string>

namespace vantrel::app {

/// Reads the image at `path` (PNG, GIF, PPM; a plain 8-bit RGB or RGBA PNG by
/// decode_plain_png, any other by Tk's own reader), resamples it to
/// scaled_size(w, h, target_height) (unless it already has that size), lays it onto
/// `background` (a Tk colour: the solid colour it is always shown on) and returns the name of a
/// new photo image holding the result, without transparency: Tk then stores it as one
/// rectangle instead of outlining its opaque pixels, and draws it without blending. On that
/// background it looks exactly as the transparent image would. The caller owns the photo
/// (`image delete` ends it). nullopt, with no image and no error left behind, when the file is
/// missing or larger than any picture the window could show (256 MiB), a resample is needed but
/// `image_support` is false or the resampler fails its probe (image_support_available), or anything
/// fails. UI thread only.
std::optional<std::string> load_scaled_image(Tcl_Interp* interp, bool image_support,
                                             const std::string& path, int target_height,
                                             const std::string& background);

/// Reads the window icon at `path` as a photo image that keeps its transparency (a taskbar
/// shows it on any colour), a plain PNG by decode_plain_png, which costs a fraction of Tk's
/// reader, any other image by Tk's. Needs no resampler. The caller owns the photo. nullopt,
/// with no image and no error left behind, when it cannot be read or is larger than any picture
/// the window could show. UI thread only.
std::optional<std::string> load_icon_photo(Tcl_Interp* interp, const std::string& path);

} // namespace vantrel::app
