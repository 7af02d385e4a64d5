/*
 * Zeroes memory through SecureZeroMemory; a null pointer or zero size does nothing.
 */
#include "platform/secret_bytes.hpp"

#include <windows.h>

namespace vantrel::platform {

void wipe_memory(void* data, std::size_t size) noexcept {
    if (data != nullptr && size != 0)
        SecureZeroMemory(data, size);
}

} // namespace vantrel::platform
