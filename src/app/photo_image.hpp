#pragma once
// Tk photo images made from the program's image files.

#include <tcl.h>

#include <optional>
#include <string>

namespace vantrel::app {

/// Reads the image at `path` with Tk's own reader (PNG, GIF, PPM), resamples it to
/// scaled_size(w, h, target_height) (unless it already has that size) and returns the name of a
/// new photo image holding the result. The caller owns the photo (`image delete` ends it). nullopt,
/// with no image and no error left behind, when the file is missing, a resample is needed but
/// `image_support` is false or the resampler fails its probe (image_support_available), or
/// anything fails. UI thread only.
std::optional<std::string> load_scaled_image(Tcl_Interp* interp, bool image_support,
                                             const std::string& path, int target_height);

} // namespace vantrel::app
