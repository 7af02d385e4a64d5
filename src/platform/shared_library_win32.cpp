#include "platform/shared_library.hpp"

#include "platform/host.hpp"
#include "platform/pe_imports.hpp"
#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"

#include <optional>
#include <set>

namespace vantrel::platform {
namespace {

// The DLLs a module needs (libcrypto) ship beside it: search its own folder first, then the
// program's folder and the system's, and never the current folder.
constexpr DWORD module_search = LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS;
// A module whose dependencies are nested deeper than this is not worth naming.
constexpr int deepest = 8;

bool is_file(const std::wstring& path) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring folder_of(const std::wstring& path) {
    const std::size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

/// The whole file, "" when it cannot be read. Our modules are small; an image larger than
/// this is not one the loader would map for us anyway.
std::string read_image(const std::wstring& path) {
    UniqueWinHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size{};
    if (!file || !GetFileSizeEx(file.get(), &size) || size.QuadPart > (256 << 20))
        return {};
    std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
    DWORD got = 0;
    if (!bytes.empty() &&
        (!ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &got, nullptr) ||
         got != bytes.size()))
        return {};
    return bytes;
}

/// Whether `path` loads as the loader would load it for us; the library is let go at once.
bool loads(const std::wstring& path, DWORD flags) {
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, flags);
    if (module)
        FreeLibrary(module);
    return module != nullptr;
}

struct Missing {
    std::wstring dll;       ///< the name as imported
    std::wstring needed_by; ///< the image that imports it
};

/// The first DLL that `image` (a file that exists but cannot be loaded for want of a module)
/// needs, directly or through another DLL, and that the loader cannot find, looked for in the
/// places the loader looks: the folder of the module we load, the program's folder, the system
/// folder. nullopt when every one is found.
std::optional<Missing> missing_dependency(const std::wstring& image, const std::wstring& home,
                                          int depth, std::set<std::string>& seen) {
    if (depth > deepest || !seen.insert(file_name_key(narrow(image))).second)
        return std::nullopt;
    const std::wstring program_folder = widen(executable_folder());
    wchar_t system[MAX_PATH + 1];
    const UINT n = GetSystemDirectoryW(system, MAX_PATH + 1);
    const std::wstring system_folder = n > 0 && n <= MAX_PATH ? std::wstring(system, n) : L"";

    for (const std::string& import : pe_imported_dlls(read_image(image))) {
        const std::wstring name = widen(import);
        // Found beside the module: the loader takes that one, whatever else exists.
        const std::wstring beside = home + L"\\" + name;
        if (is_file(beside)) {
            if (!loads(beside, module_search) && GetLastError() == ERROR_MOD_NOT_FOUND)
                if (auto deeper = missing_dependency(beside, home, depth + 1, seen))
                    return deeper;
            continue;
        }
        // Elsewhere: a system DLL, an API set ("api-ms-win-..."), a known DLL.
        if (loads(name, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS) || GetLastError() != ERROR_MOD_NOT_FOUND)
            continue;
        // It may exist and itself want another.
        for (const std::wstring& folder : {program_folder, system_folder}) {
            const std::wstring there = folder + L"\\" + name;
            if (!folder.empty() && is_file(there))
                if (auto deeper = missing_dependency(there, home, depth + 1, seen))
                    return deeper;
        }
        return Missing{name, image};
    }
    return std::nullopt;
}

} // namespace

SharedLibrary SharedLibrary::open(const std::string& path, std::string& error) {
    SharedLibrary library;
    const std::wstring wide = widen(path);
    HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, module_search);
    if (module) {
        library.handle_ =
            std::shared_ptr<void>(module, [](void* m) { FreeLibrary(static_cast<HMODULE>(m)); });
        return library;
    }
    const DWORD code = GetLastError();
    // Windows says "module not found" of the module we asked for when it is one of the DLLs it
    // needs that is missing: name that one.
    if (code == ERROR_MOD_NOT_FOUND && is_file(wide)) {
        std::set<std::string> seen;
        if (auto missing = missing_dependency(wide, folder_of(wide), 0, seen)) {
            error =
                narrow(missing->dll) + " (needed by " + narrow(missing->needed_by) + ") not found";
            return library;
        }
    }
    error = windows_error_message(code) + " (" + path + ")";
    return library;
}

void* SharedLibrary::symbol(const char* name) const {
    return handle_
               ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_.get()), name))
               : nullptr;
}

} // namespace vantrel::platform
