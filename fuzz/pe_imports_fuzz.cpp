// A PE image's import table from any bytes: never a read past the buffer, and every name that
// comes out is a whole, non-empty text without a NUL.

#include "platform/pe_imports.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string& name : vantrel::platform::pe_imported_dlls(bytes))
        if (name.empty() || name.find('\0') != std::string::npos || name.size() >= size)
            std::abort();
    return 0;
}
