/*
 * Zeroes memory with calls the compiler must keep.
 */
#if defined(__APPLE__)
// Set before any include, or <string.h> leaves memset_s undeclared.
#define __STDC_WANT_LIB_EXT1__ 1 // memset_s
#endif
#include "platform/secret_bytes.hpp"

#include <string.h>

namespace vantrel::platform {

void wipe_memory(void* data, std::size_t size) noexcept {
    if (data == nullptr || size == 0)
        return;
#if defined(__APPLE__)
    memset_s(data, size, 0, size);
#else
    explicit_bzero(data, size);
#endif
}

} // namespace vantrel::platform
