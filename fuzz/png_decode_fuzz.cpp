// Any bytes as an image file: the plain-PNG decoder never crashes, and what it accepts has the
// size its header promised, four bytes a pixel.

#include "app/png_decode.hpp"

#include <tcl.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Tcl's zlib needs Tcl's subsystems.
    Tcl_FindExecutable(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto image = vantrel::app::decode_plain_png({data, size});
    if (!image)
        return 0;
    if (image->width < 1 || image->height < 1 ||
        image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4)
        std::abort();
    return 0;
}
