#include "signing/core/self_signed_certificate.hpp"

#include "platform/owned.hpp"
#include "platform/text_decode.hpp"
#include "signing/core/crypto_init.hpp"

#include <openssl/asn1.h>
#include <openssl/bn.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pkcs12.h>
#include <openssl/rand.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <string_view>

namespace vantrel::signing {

namespace {

using platform::Owned;

using OwnedBignum = Owned<BIGNUM, BN_free>;
using OwnedKey = Owned<EVP_PKEY, EVP_PKEY_free>;
using OwnedCert = Owned<X509, X509_free>;
using OwnedName = Owned<X509_NAME, X509_NAME_free>;
using OwnedConstraints = Owned<BASIC_CONSTRAINTS, BASIC_CONSTRAINTS_free>;
using OwnedPkcs12 = Owned<PKCS12, PKCS12_free>;

// RFC 5280, Appendix A: ub-common-name and ub-organization-name are both 64.
constexpr std::size_t max_publisher_chars = 64;
constexpr int validity_days = 3650;
// 159 random bits with the top bit of 20 octets left clear: positive and within RFC 5280's
// 20-octet limit for a serial number.
constexpr int serial_bits = 159;
// Iterations for the PBKDF2 key derivation and for the MAC key; OpenSSL's own default, which
// Windows' PFX import accepts.
constexpr int pkcs12_iterations = PKCS12_DEFAULT_ITER;

/// Throws CertificateError with `what` followed by every entry of this thread's OpenSSL error
/// queue, emptying it. OpenSSL's texts name functions and reasons, never a password.
[[noreturn]] void throw_openssl_error(std::string_view what) {
    std::string text(what);
    bool first = true;
    while (unsigned long code = ERR_get_error()) {
        std::array<char, 256> buffer{};
        ERR_error_string_n(code, buffer.data(), buffer.size());
        text += first ? ": " : "; ";
        text += buffer.data();
        first = false;
    }
    throw CertificateError(text);
}

/// Refuses, with a sentence naming the limit, a publisher that the certificate's names or the
/// container's friendlyName (a BMPString, RFC 7292) cannot hold.
void check_publisher(const std::string& publisher) {
    try {
        platform::check_utf8(publisher);
    } catch (const platform::DecodeError&) {
        throw CertificateError("The publisher name is not valid UTF-8 text.");
    }
    // Well-formed UTF-8 from here: a character is a byte that is not a continuation byte, and
    // only a lead byte of four (0xF0 and above) starts one beyond U+FFFF.
    const auto chars =
        static_cast<std::size_t>(std::count_if(publisher.begin(), publisher.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    if (chars == 0) {
        throw CertificateError("The publisher name is empty; a certificate needs at least one "
                               "character.");
    }
    if (chars > max_publisher_chars) {
        throw CertificateError("The publisher name is " + std::to_string(chars) +
                               " characters long; a certificate holds at most " +
                               std::to_string(max_publisher_chars) + ".");
    }
    for (char c : publisher) {
        if (static_cast<unsigned char>(c) >= 0xF0) {
            throw CertificateError(
                "The publisher name contains a character outside the Basic Multilingual Plane "
                "(such as an emoji); a certificate's friendly name holds only characters up to "
                "U+FFFF.");
        }
        if (c == '\0') {
            // PKCS12_create takes the friendly name as a C string and would cut it here.
            throw CertificateError("The publisher name contains a NUL character, which a "
                                   "certificate file cannot hold.");
        }
    }
}

/// commonName then organizationName, both the publisher. The bytes go in as UTF8String
/// directly: through MBSTRING_UTF8 OpenSSL would pick a type from the process-wide string mask,
/// which any other code may have set to allow PrintableString or T61String.
OwnedName make_name(const std::string& publisher) {
    OwnedName name(X509_NAME_new());
    if (!name) {
        throw_openssl_error("Could not create the certificate's name");
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(publisher.data());
    const int length = static_cast<int>(publisher.size());
    for (int nid : {NID_commonName, NID_organizationName}) {
        if (X509_NAME_add_entry_by_NID(name.get(), nid, V_ASN1_UTF8STRING, bytes, length, -1, 0) !=
            1) {
            throw_openssl_error("Could not put the publisher into the certificate's name");
        }
    }
    return name;
}

void set_random_serial(X509* cert) {
    OwnedBignum serial(BN_new());
    if (!serial) {
        throw_openssl_error("Could not create the serial number");
    }
    // A serial of zero is not positive; it comes once in 2^159 draws.
    do {
        if (BN_rand(serial.get(), serial_bits, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1) {
            throw_openssl_error("Could not draw the serial number");
        }
    } while (BN_is_zero(serial.get()));
    if (BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert)) == nullptr) {
        throw_openssl_error("Could not set the serial number");
    }
}

void add_ca_constraint(X509* cert) {
    OwnedConstraints constraints(BASIC_CONSTRAINTS_new());
    if (!constraints) {
        throw_openssl_error("Could not create the basic constraints");
    }
    constraints->ca = 0xFF; // DER TRUE; pathlen stays absent
    if (X509_add1_ext_i2d(cert, NID_basic_constraints, constraints.get(), 1, X509V3_ADD_DEFAULT) !=
        1) {
        throw_openssl_error("Could not add the basic constraints");
    }
}

OwnedCert make_certificate(const std::string& publisher, EVP_PKEY* key, std::time_t not_before) {
    OwnedCert cert(X509_new());
    if (!cert) {
        throw_openssl_error("Could not create the certificate");
    }
    if (X509_set_version(cert.get(), X509_VERSION_3) != 1) {
        throw_openssl_error("Could not set the certificate's version");
    }
    set_random_serial(cert.get());

    const OwnedName name = make_name(publisher);
    if (X509_set_subject_name(cert.get(), name.get()) != 1 ||
        X509_set_issuer_name(cert.get(), name.get()) != 1) {
        throw_openssl_error("Could not set the certificate's subject and issuer");
    }
    // Days are added as seconds (ASN1_TIME_adj), so the span is 3650 days, not ten calendar
    // years; ASN1_TIME_set picks UTCTime up to 2049 and GeneralizedTime after, as RFC 5280 asks.
    if (ASN1_TIME_set(X509_getm_notBefore(cert.get()), not_before) == nullptr ||
        ASN1_TIME_adj(X509_getm_notAfter(cert.get()), not_before, validity_days, 0) == nullptr) {
        throw_openssl_error("Could not set the certificate's validity");
    }
    if (X509_set_pubkey(cert.get(), key) != 1) {
        throw_openssl_error("Could not put the public key into the certificate");
    }
    add_ca_constraint(cert.get());
    if (X509_sign(cert.get(), key, EVP_sha256()) <= 0) {
        throw_openssl_error("Could not sign the certificate");
    }
    return cert;
}

} // namespace

platform::SecretBytes make_one_time_password(std::size_t length) {
    if (length < 15) {
        throw std::invalid_argument("a one-time password has at least 15 characters");
    }
    init_crypto_without_config();
    static constexpr std::string_view alphabet =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static_assert(alphabet.size() == 62);
    // 248 = 4 * 62: a byte below it maps onto each symbol exactly four times.
    constexpr unsigned accept_below = 256 / alphabet.size() * alphabet.size();

    platform::SecretBytes password;
    password.reserve(length);
    std::array<unsigned char, 64> random{};
    while (password.size() < length) {
        if (RAND_bytes(random.data(), static_cast<int>(random.size())) != 1) {
            OPENSSL_cleanse(random.data(), random.size());
            throw_openssl_error("Could not draw a password from the secure random source");
        }
        for (unsigned char byte : random) {
            if (byte < accept_below && password.size() < length) {
                password.push_back(alphabet[byte % alphabet.size()]);
            }
        }
    }
    OPENSSL_cleanse(random.data(), random.size());
    return password;
}

platform::SecretBytes make_self_signed_pkcs12(const std::string& publisher,
                                              std::string_view password_text,
                                              std::time_t not_before) {
    init_crypto_without_config();
    check_publisher(publisher);
    // OpenSSL takes the password as a C string.
    const platform::SecretBytes password(password_text);
    // Stale entries left by other code on this thread would end up in our message.
    ERR_clear_error();

    OwnedKey key(EVP_RSA_gen(2048)); // OpenSSL's public exponent is 65537
    if (!key) {
        throw_openssl_error("Could not make the RSA key");
    }
    const OwnedCert cert = make_certificate(publisher, key.get(), not_before);

    // AES-256-CBC named as a cipher (not a PBE algorithm) makes OpenSSL use PBES2 with PBKDF2
    // for both the key bag and the certificate bag; no MAC here, it is set below with its
    // digest named rather than left to the library's default.
    OwnedPkcs12 p12(PKCS12_create(password.c_str(), publisher.c_str(), key.get(), cert.get(),
                                  nullptr, NID_aes_256_cbc, NID_aes_256_cbc, pkcs12_iterations, -1,
                                  0));
    if (!p12) {
        throw_openssl_error("Could not make the PKCS#12 container");
    }
    if (PKCS12_set_mac(p12.get(), password.c_str(), -1, nullptr, 0, pkcs12_iterations,
                       EVP_sha256()) != 1) {
        throw_openssl_error("Could not add the PKCS#12 integrity check");
    }

    const int size = i2d_PKCS12(p12.get(), nullptr);
    if (size <= 0) {
        throw_openssl_error("Could not encode the PKCS#12 container");
    }
    platform::SecretBytes der(static_cast<std::size_t>(size));
    auto* out = reinterpret_cast<unsigned char*>(der.data());
    if (i2d_PKCS12(p12.get(), &out) != size) {
        throw_openssl_error("Could not encode the PKCS#12 container");
    }
    return der;
}

} // namespace vantrel::signing
