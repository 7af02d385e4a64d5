#pragma once
// A new key and a self-signed code-signing certificate for a publisher, packed as PKCS#12.
// OpenSSL's libcrypto only; values in, bytes out.

#include "platform/secret_bytes.hpp"

#include <cstddef>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel::signing {

/// Thrown when no certificate can be made; what() is a sentence for the log and never holds
/// the password.
class CertificateError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

/// The length of the password a self-signed run protects its temporary PKCS#12 with: 24 of 62
/// symbols, about 143 bits.
inline constexpr std::size_t ONE_TIME_PASSWORD_LENGTH = 24;

/// Every function here first calls init_crypto_without_config (crypto_init.hpp).

/// A password of `length` ASCII letters and digits from OpenSSL's secure random source, drawn
/// without modulo bias. Throws CertificateError when the source fails, std::invalid_argument
/// for a `length` below 15 (a caller's bug).
platform::SecretBytes make_one_time_password(std::size_t length = ONE_TIME_PASSWORD_LENGTH);

/// A new RSA-2048 key (e = 65537) and an X.509 v3 certificate: subject = issuer = CN, then O,
/// both `publisher` as UTF8String; a random positive serial of at most 20 octets; notBefore =
/// `not_before` (UTC seconds), notAfter = notBefore + 3650 days; basicConstraints critical,
/// CA:TRUE, no pathLen, and no other extension; sha256WithRSAEncryption. Returns the DER of a
/// PKCS#12 holding that key and certificate only, friendlyName = `publisher`, key and
/// certificate bags under PBES2 / PBKDF2-HMAC-SHA256 / AES-256-CBC, SHA-256 MAC, all protected
/// by `password`. Throws CertificateError, whose what() is a sentence for the log: a publisher
/// that no certificate can hold (empty, more than 64 characters, a character outside the Basic
/// Multilingual Plane, a NUL, not valid UTF-8) is refused before any key is made, naming the
/// limit; an OpenSSL failure carries OpenSSL's error queue. Safe to call from any thread.
platform::SecretBytes make_self_signed_pkcs12(const std::string& publisher,
                                              std::string_view password, std::time_t not_before);

} // namespace vantrel::signing
