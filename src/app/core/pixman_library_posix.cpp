// pixman through dlopen: its library is mapped only once an image needs resampling.

#include "app/core/pixman_library.hpp"

#include "platform/shared_library.hpp"

#include <optional>

namespace vantrel::app {
namespace {

#ifdef __APPLE__
constexpr const char* PIXMAN_LIBRARY = "libpixman-1.0.dylib";
#else
constexpr const char* PIXMAN_LIBRARY = "libpixman-1.so.0";
#endif

template <typename Function>
bool find(const platform::SharedLibrary& library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(library.symbol(name));
    return function != nullptr;
}

std::optional<PixmanFunctions> load() {
    std::string error;
    // Kept for the rest of the run: the functions are called from any thread at any time.
    static platform::SharedLibrary library = platform::SharedLibrary::open(PIXMAN_LIBRARY, error);
    if (!library)
        return std::nullopt;
    PixmanFunctions f{};
    if (!find(library, "pixman_version", f.version) ||
        !find(library, "pixman_image_create_bits", f.image_create_bits) ||
        !find(library, "pixman_image_unref", f.image_unref) ||
        !find(library, "pixman_transform_init_scale", f.transform_init_scale) ||
        !find(library, "pixman_image_set_transform", f.image_set_transform) ||
        !find(library, "pixman_filter_create_separable_convolution",
              f.filter_create_separable_convolution) ||
        !find(library, "pixman_image_set_filter", f.image_set_filter) ||
        !find(library, "pixman_image_set_repeat", f.image_set_repeat) ||
        !find(library, "pixman_image_composite32", f.image_composite32))
        return std::nullopt;
    return f;
}

} // namespace

const PixmanFunctions* pixman_functions() {
    static const std::optional<PixmanFunctions> functions = load();
    return functions ? &*functions : nullptr;
}

} // namespace vantrel::app
