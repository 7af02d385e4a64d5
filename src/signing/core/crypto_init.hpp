#pragma once
// libcrypto started the one way the program wants it: without any configuration file.

namespace vantrel::signing {

/// Initialises libcrypto without its configuration file: the program reads no configuration,
/// and an openssl.cnf (in OpenSSL's folder, or named by OPENSSL_CONF) could change its
/// algorithms or load a provider module of anyone's into the process. Must come before any
/// other libcrypto call of the process to take effect; the certificate code (the only code of
/// the program that calls libcrypto) calls it first in each of its functions. On Windows it
/// also keeps libcrypto mapped until the process ends. Any thread; throws CertificateError
/// when libcrypto cannot be initialised.
void init_crypto_without_config();

} // namespace vantrel::signing
