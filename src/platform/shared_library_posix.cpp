#include "platform/shared_library.hpp"

#include <dlfcn.h>

namespace vantrel::platform {

SharedLibrary SharedLibrary::open(const std::string& path, std::string& error) {
    SharedLibrary library;
    // RTLD_LOCAL: its symbols stay its own and cannot stand in for ours.
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        library.handle_ = std::shared_ptr<void>(handle, [](void* h) { dlclose(h); });
    } else {
        const char* message = dlerror();
        error = message ? message : "cannot load " + path;
    }
    return library;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_ ? dlsym(handle_.get(), name) : nullptr;
}

} // namespace vantrel::platform
