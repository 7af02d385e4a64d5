/*
 * Finds the certificate module on disk, checks its function table and wraps it in callables that
 * return secrets or throw. A search goes through the folders computed from the program's own
 * location, and the first one that holds the file decides the outcome. Each wrapped call passes
 * out-parameters through the C table and lets one helper turn status and buffer into a result or
 * an exception. When loading gives nothing, the reason left in the error string can be worked into
 * the two lines of advice for the user.
 */
#include "signing/core/certificate_loader.hpp"

#include "platform/fs_path.hpp"
#include "platform/host.hpp"
#include "platform/shared_library.hpp"
#include "signing/core/certificate_module_api.hpp"
#include "signing/core/self_signed_certificate.hpp"

#include <memory>

namespace vantrel::signing {

#if defined(_WIN32)
const char* const CERTIFICATE_MODULE_NAME = "vantrel-certificate.dll";
#elif defined(__APPLE__)
const char* const CERTIFICATE_MODULE_NAME = "vantrel-certificate.dylib";
#else
const char* const CERTIFICATE_MODULE_NAME = "vantrel-certificate.so";
#endif

namespace {

/// The module's result, or its message thrown; the module wipes and frees its buffer either way.
platform::SecretBytes take(const VantrelCertificateApi* api, int status, char* out,
                           std::size_t length) {
    // Takes ownership before the status is looked at, so the throw below releases the buffer too,
    // after the exception has copied its text. A null buffer never reaches release, since
    // unique_ptr skips its deleter for null.
    std::unique_ptr<char, std::function<void(char*)>> owned(
        out, [api, length](char* bytes) { api->release(bytes, length); });
    // A null buffer with a failing status means the module could not even allocate its message,
    // hence the fallback sentence.
    if (status != 0)
        throw CertificateError(out ? out : "the certificate module failed");
    return platform::SecretBytes(std::string_view(out, length));
}

} // namespace

std::optional<CertificateFunctions> load_certificate_module(const std::vector<std::string>& folders,
                                                            std::string& error) {
    // Set up front as the answer for when no folder holds the file; it is also still there after a
    // successful load, so read it only when nothing is returned.
    error = std::string(CERTIFICATE_MODULE_NAME) + " not found";
    for (const std::string& folder : folders) {
        const std::string path = platform::from_path(platform::to_path(folder) /
                                                     platform::to_path(CERTIFICATE_MODULE_NAME));
        if (!platform::path_exists(path))
            continue;
        // From here a failure returns instead of trying the next folder, so a broken module in an
        // earlier folder hides a good one in a later folder.
        platform::SharedLibrary library = platform::SharedLibrary::open(path, error);
        if (!library)
            return std::nullopt;
        using Entry = const VantrelCertificateApi* (*)();
        const auto entry = reinterpret_cast<Entry>(library.symbol(VANTREL_CERTIFICATE_API_SYMBOL));
        const VantrelCertificateApi* api = entry ? entry() : nullptr;
        // The version is compared before any function pointer is used, because a table of another
        // version may be laid out differently.
        if (!api || api->version != VANTREL_CERTIFICATE_API_VERSION) {
            error = path + " is not a certificate module of this version of the program";
            return std::nullopt;
        }
        CertificateFunctions functions;
        // The table lives inside the module, so the lambda holds the library as well as the
        // pointer; capturing only the pointer would leave it dangling once the local library
        // object is gone.
        functions.make_password = [library, api](std::size_t length) {
            char* out = nullptr;
            std::size_t size = 0;
            const int status = api->make_password(length, &out, &size);
            return take(api, status, out, size);
        };
        functions.make_pkcs12 = [library, api](const std::string& publisher,
                                               std::string_view password, std::time_t not_before) {
            char* out = nullptr;
            std::size_t size = 0;
            const int status = api->make_pkcs12(publisher.data(), publisher.size(), password.data(),
                                                password.size(),
                                                static_cast<std::int64_t>(not_before), &out, &size);
            return take(api, status, out, size);
        };
        return functions;
    }
    return std::nullopt;
}

std::vector<std::string> certificate_folders_for(const std::string& host_system,
                                                 const std::string& executable_folder) {
    if (executable_folder.empty())
        return {};
    // On Windows the folders around the program's own are anyone's to make (C:\lib).
    if (host_system == platform::WINDOWS)
        return {executable_folder};
    // For example, /opt/app/bin gives /opt/app/bin first and then /opt/app/lib/vantrel.
    const auto here = platform::to_path(executable_folder);
    return {executable_folder, platform::from_path(here.parent_path() / "lib" / "vantrel")};
}

std::vector<std::string> program_certificate_folders() {
    return certificate_folders_for(platform::host_system_name(), platform::executable_folder());
}

std::vector<std::string> missing_crypto_lines(const std::string& host_system,
                                              const std::string& reason) {
    std::string how;
    if (host_system == platform::WINDOWS)
        how = "Reinstall Vantrel: libcrypto-3-x64.dll and " + std::string(CERTIFICATE_MODULE_NAME) +
              " belong beside vantrel.exe.";
    else if (host_system == platform::DARWIN)
        how = "Install it with Homebrew: brew install openssl@3";
    else
        how = "Install it with your package manager (Debian, Ubuntu: sudo apt install libssl3).";
    return {"ERROR: OpenSSL's libcrypto is required for self-signing and could not be loaded (" +
                reason + ").",
            how};
}

} // namespace vantrel::signing
