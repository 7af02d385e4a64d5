#pragma once
// The certificate functions, loaded at the first self-signed run from the vantrel-certificate
// module: only that module links libcrypto, so the program starts without it.

#include "platform/secret_bytes.hpp"

#include <cstddef>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::signing {

/// The module's file name on this system.
extern const char* const CERTIFICATE_MODULE_NAME;

/// The certificate functions (see self_signed_certificate.hpp); each throws CertificateError
/// with the module's sentence for the log. They keep the module loaded while any copy lives.
/// What they return is a secret: the module's own copy is wiped as it is handed over.
struct CertificateFunctions {
    std::function<platform::SecretBytes(std::size_t length)> make_password;
    std::function<platform::SecretBytes(const std::string& publisher, std::string_view password,
                                        std::time_t not_before)>
        make_pkcs12;
};

/// Loads CERTIFICATE_MODULE_NAME from the first of `folders` that holds it. Nothing, with the
/// loader's reason in `error`, when no folder holds it or it cannot be loaded (libcrypto
/// missing, a module of another version). Any thread.
std::optional<CertificateFunctions> load_certificate_module(const std::vector<std::string>& folders,
                                                            std::string& error);

/// Where the module of a program in `executable_folder` on `host_system` lies: beside the
/// program (the build tree, Windows), then, outside Windows, `<program folder>/../lib/vantrel`
/// (an installed tree). None when the folder is unknown.
std::vector<std::string> certificate_folders_for(const std::string& host_system,
                                                 const std::string& executable_folder);
/// certificate_folders_for this program on this system.
std::vector<std::string> program_certificate_folders();

/// The two lines that say libcrypto is needed and how `host_system` gets it, `reason` being the
/// loader's message.
std::vector<std::string> missing_crypto_lines(const std::string& host_system,
                                              const std::string& reason);

} // namespace vantrel::signing
