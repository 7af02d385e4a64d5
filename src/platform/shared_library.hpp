#pragma once
// A shared library loaded while the program runs (dlopen, LoadLibraryExW).

#include <memory>
#include <string>

namespace vantrel::platform {

/// Owns one loaded library; it is unloaded when the last copy goes.
class SharedLibrary {
  public:
    /// Loads the library at `path` with every symbol resolved now. On Windows the folder of
    /// `path` is searched first for the DLLs it needs. Empty, with the loader's own message in
    /// `error`, when it cannot be loaded; on Windows, when the file is there but a DLL it needs
    /// (directly or through another) is not, `error` is "<dll> (needed by <module>) not found".
    static SharedLibrary open(const std::string& path, std::string& error);

    explicit operator bool() const { return handle_ != nullptr; }
    /// The address of the exported `name`, or nullptr.
    void* symbol(const char* name) const;

  private:
    std::shared_ptr<void> handle_;
};

} // namespace vantrel::platform
