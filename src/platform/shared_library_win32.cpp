#include "platform/shared_library.hpp"

#include "platform/win_handle.hpp"

#include <system_error>

namespace vantrel::platform {

SharedLibrary SharedLibrary::open(const std::string& path, std::string& error) {
    SharedLibrary library;
    // The DLLs it needs (libcrypto) ship beside it: search its own folder first, and never the
    // current folder.
    HMODULE module =
        LoadLibraryExW(widen(path).c_str(), nullptr,
                       LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    if (module) {
        library.handle_ =
            std::shared_ptr<void>(module, [](void* m) { FreeLibrary(static_cast<HMODULE>(m)); });
    } else {
        const DWORD code = GetLastError();
        error = std::system_category().message(static_cast<int>(code)) + " (" + path + ")";
    }
    return library;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_
               ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_.get()), name))
               : nullptr;
}

} // namespace vantrel::platform
