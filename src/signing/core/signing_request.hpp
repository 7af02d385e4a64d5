#pragma once
// The snapshot of the signing page's inputs that a signing worker owns.

#include "platform/secret_bytes.hpp"

#include <string>

namespace vantrel::signing {

inline constexpr const char* MODE_CERTIFICATE = "Certificate";
inline constexpr const char* MODE_SELF_SIGNED = "Self-Signed Certificate";

/// Taken on the UI thread when the sign button is pressed; copied to the worker, which alone
/// reads it from then on. Holds the password (wiped with each copy): never log or format it.
struct SigningRequest {
    std::string exe;                ///< the executable to sign, "" when none was chosen
    std::string mode;               ///< MODE_CERTIFICATE or MODE_SELF_SIGNED
    std::string cert;               ///< the certificate file, "" when the hint shows
    platform::SecretBytes password; ///< the certificate's password, "" when the hint shows
    std::string publisher; ///< publisher of a self-signed certificate, "" when the hint shows
};

} // namespace vantrel::signing
