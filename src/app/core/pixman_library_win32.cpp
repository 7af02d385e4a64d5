// pixman linked into the Windows program (scripts/windows-deps builds it as a static library).

#include "app/core/pixman_library.hpp"

namespace vantrel::app {

const PixmanFunctions* pixman_functions() {
    static const PixmanFunctions functions{
        pixman_version,
        pixman_image_create_bits,
        pixman_image_unref,
        pixman_transform_init_scale,
        pixman_image_set_transform,
        pixman_filter_create_separable_convolution,
        pixman_image_set_filter,
        pixman_image_set_repeat,
        pixman_image_composite32,
    };
    return &functions;
}

} // namespace vantrel::app
