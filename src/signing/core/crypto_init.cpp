#include "signing/core/crypto_init.hpp"

#include "signing/core/self_signed_certificate.hpp"

#include <openssl/crypto.h>
#include <openssl/err.h>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN // no wincrypt.h, whose X509_NAME and friends clash with OpenSSL's
#endif
#include <windows.h>
#endif

#include <array>
#include <string>

namespace vantrel::signing {

void init_crypto_without_config() {
    // Idempotent and thread-safe; the first call of the process decides, and later ones with
    // other flags change nothing.
    if (OPENSSL_init_crypto(OPENSSL_INIT_NO_LOAD_CONFIG, nullptr) != 1) {
        std::string text = "Could not initialise OpenSSL";
        while (unsigned long code = ERR_get_error()) {
            std::array<char, 256> buffer{};
            ERR_error_string_n(code, buffer.data(), buffer.size());
            text += std::string("; ") + buffer.data();
        }
        throw CertificateError(text);
    }
#if defined(_WIN32)
    // libcrypto hands its clean-up to the C runtime's process-wide _onexit. OpenSSL pins the
    // DLL so that it outlives that call, but only when built with DSO support, which ours is
    // not (it must load no module): unpinned, it went with our module, and a process that
    // then ended through exit() jumped into unmapped memory. Pinned here, it stays.
    HMODULE crypto = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_PIN, L"libcrypto-3-x64.dll", &crypto);
#endif
}

} // namespace vantrel::signing
