#pragma once
// The few pixman functions the resampler calls. Outside Windows, pixman is loaded at the first
// resample, not at start: the program's own images are drawn at the size they are shown, so
// most runs never need it. On Windows it is linked into the program.

#include <pixman.h>

namespace vantrel::app {

struct PixmanFunctions {
    decltype(&pixman_version) version;
    decltype(&pixman_image_create_bits) image_create_bits;
    decltype(&pixman_image_unref) image_unref;
    decltype(&pixman_transform_init_scale) transform_init_scale;
    decltype(&pixman_image_set_transform) image_set_transform;
    decltype(&pixman_filter_create_separable_convolution) filter_create_separable_convolution;
    decltype(&pixman_image_set_filter) image_set_filter;
    decltype(&pixman_image_set_repeat) image_set_repeat;
    decltype(&pixman_image_composite32) image_composite32;
};

/// pixman's functions, loaded on the first call and kept; nullptr when the library or one of
/// the functions is missing. Any thread.
const PixmanFunctions* pixman_functions();

} // namespace vantrel::app
