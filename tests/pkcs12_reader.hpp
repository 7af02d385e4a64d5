/*
 * Opens a PKCS#12 in two independent ways, both starting from decode. open_container lets
 * PKCS12_parse do the work and yields key and certificates, which certificate_pem builds on;
 * walk_bags unpacks each safe itself and uses describe to record the algorithms in use. Failures
 * surface differently: open_container returns nullopt, walk_bags adds a test failure and returns
 * what it has found so far, and certificate_pem throws. OpenSSL objects that must be freed sit in
 * Owned wrappers, while pointers got from get0 and value calls are borrowed from them.
 */
#pragma once
// Reading a PKCS#12 (.pfx) the way the tests check one: decoded, opened with a password, its
// safes and bags walked by hand to see how each is protected, its certificate as PEM.

#include "platform/owned.hpp"

#include <gtest/gtest.h>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/objects.h>
#include <openssl/pem.h>
#include <openssl/pkcs12.h>
#include <openssl/pkcs7.h>
#include <openssl/x509.h>

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel::testing {

using vantrel::platform::Owned;

using OwnedPkcs12 = Owned<PKCS12, PKCS12_free>;
using OwnedKey = Owned<EVP_PKEY, EVP_PKEY_free>;
using OwnedCert = Owned<X509, X509_free>;
using OwnedPbes2 = Owned<PBE2PARAM, PBE2PARAM_free>;
using OwnedPbkdf2 = Owned<PBKDF2PARAM, PBKDF2PARAM_free>;

// Frees the elements as well as the stack. It is a function of one argument so that Owned can take
// it as its deleter, as are the two below.
inline void free_certs(STACK_OF(X509) * certs) {
    sk_X509_pop_free(certs, X509_free);
}
inline void free_safes(STACK_OF(PKCS7) * safes) {
    sk_PKCS7_pop_free(safes, PKCS7_free);
}
inline void free_bags(STACK_OF(PKCS12_SAFEBAG) * bags) {
    sk_PKCS12_SAFEBAG_pop_free(bags, PKCS12_SAFEBAG_free);
}
using OwnedCerts = Owned<STACK_OF(X509), free_certs>;
using OwnedSafes = Owned<STACK_OF(PKCS7), free_safes>;
using OwnedBags = Owned<STACK_OF(PKCS12_SAFEBAG), free_bags>;

inline OwnedPkcs12 decode(std::string_view der) {
    // d2i_PKCS12 moves the pointer it is given past what it parsed, so it gets this local one.
    // Undecodable input gives null, which callers must test for.
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    return OwnedPkcs12(d2i_PKCS12(nullptr, &p, static_cast<long>(der.size())));
}

/// What PKCS12_parse gives back when `password` opens the container.
struct Opened {
    // May be null even after a successful open, when the container holds no private key.
    OwnedKey key;
    OwnedCert cert;
    OwnedCerts extra_certs;
};

inline std::optional<Opened> open_container(std::string_view der, const char* password) {
    OwnedPkcs12 p12 = decode(der);
    if (!p12) {
        return std::nullopt;
    }
    EVP_PKEY* key = nullptr;
    X509* cert = nullptr;
    STACK_OF(X509)* extra = nullptr;
    const int ok = PKCS12_parse(p12.get(), password, &key, &cert, &extra);
    // Takes ownership before the result is checked, so that whatever PKCS12_parse handed over is
    // freed on the failure path too.
    Opened opened{OwnedKey(key), OwnedCert(cert), OwnedCerts(extra)};
    if (ok != 1) {
        return std::nullopt;
    }
    return opened;
}

// Copies the stored bytes without converting them, so the string must already be held as UTF-8.
// The explicit length keeps embedded NULs.
inline std::string utf8_of(const ASN1_STRING* s) {
    return {reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
            static_cast<std::size_t>(ASN1_STRING_length(s))};
}

/// A password-based encryption algorithm, unpacked down to the parts that decide its strength.
struct Protection {
    int scheme = NID_undef;
    int kdf = NID_undef;
    int prf = NID_undef;
    int cipher = NID_undef;
    long iterations = 0;
};

// Fills the result from the outside in and stops at the first layer it does not recognise, leaving
// the later fields at their defaults. A scheme other than PBES2, for instance, gives its NID with
// kdf, prf and cipher NID_undef and iterations 0.
inline Protection describe(const X509_ALGOR* algorithm) {
    Protection p;
    const ASN1_OBJECT* oid = nullptr;
    int param_type = 0;
    const void* param = nullptr;
    X509_ALGOR_get0(&oid, &param_type, &param, algorithm);
    p.scheme = OBJ_obj2nid(oid);
    // The parameter may be cast to an ASN1_STRING only once its type is known to be a SEQUENCE.
    if (p.scheme != NID_pbes2 || param_type != V_ASN1_SEQUENCE) {
        return p;
    }
    OwnedPbes2 pbes2(static_cast<PBE2PARAM*>(
        ASN1_item_unpack(static_cast<const ASN1_STRING*>(param), ASN1_ITEM_rptr(PBE2PARAM))));
    if (!pbes2) {
        return p;
    }
    X509_ALGOR_get0(&oid, nullptr, nullptr, pbes2->encryption);
    p.cipher = OBJ_obj2nid(oid);
    // From here param points into pbes2, which must therefore outlive the unpacking of the PBKDF2
    // parameters below.
    X509_ALGOR_get0(&oid, &param_type, &param, pbes2->keyfunc);
    p.kdf = OBJ_obj2nid(oid);
    if (p.kdf != NID_id_pbkdf2 || param_type != V_ASN1_SEQUENCE) {
        return p;
    }
    OwnedPbkdf2 pbkdf2(static_cast<PBKDF2PARAM*>(
        ASN1_item_unpack(static_cast<const ASN1_STRING*>(param), ASN1_ITEM_rptr(PBKDF2PARAM))));
    if (!pbkdf2) {
        return p;
    }
    p.iterations = ASN1_INTEGER_get(pbkdf2->iter);
    // An absent PRF means HMAC-SHA1 (RFC 8018, PBKDF2-params).
    if (pbkdf2->prf == nullptr) {
        p.prf = NID_hmacWithSHA1;
    } else {
        X509_ALGOR_get0(&oid, nullptr, nullptr, pbkdf2->prf);
        p.prf = OBJ_obj2nid(oid);
    }
    return p;
}

/// One safe bag as found by walking the authenticated safes by hand.
struct Bag {
    int type = NID_undef;
    bool in_encrypted_safe = false;
    std::string friendly_name;
    // Stays -1 when the bag has no friendlyName, which tells a missing name from an empty one.
    int friendly_name_asn1_type = -1;
    std::optional<Protection> protection; ///< the encrypted safe's, or the shrouded key's
};

// Does not verify the container's MAC. The password serves only to decrypt encrypted safes; a
// shrouded key is described from its algorithm header and never decrypted.
inline std::vector<Bag> walk_bags(const std::string& der, const std::string& password) {
    std::vector<Bag> found;
    OwnedPkcs12 p12 = decode(der);
    if (!p12) {
        ADD_FAILURE() << "the container does not decode";
        return found;
    }
    OwnedSafes safes(PKCS12_unpack_authsafes(p12.get()));
    if (!safes) {
        ADD_FAILURE() << "no authenticated safes";
        return found;
    }
    for (int i = 0; i < sk_PKCS7_num(safes.get()); ++i) {
        PKCS7* safe = sk_PKCS7_value(safes.get(), i);
        const bool encrypted = PKCS7_type_is_encrypted(safe);
        OwnedBags bags(encrypted ? PKCS12_unpack_p7encdata(safe, password.c_str(),
                                                           static_cast<int>(password.size()))
                                 : PKCS12_unpack_p7data(safe));
        if (!bags) {
            ADD_FAILURE() << "safe " << i << " does not open";
            // The remaining safes are still walked, so one that fails to open does not hide the
            // others' bags.
            continue;
        }
        for (int j = 0; j < sk_PKCS12_SAFEBAG_num(bags.get()); ++j) {
            PKCS12_SAFEBAG* raw = sk_PKCS12_SAFEBAG_value(bags.get(), j);
            Bag bag;
            bag.type = PKCS12_SAFEBAG_get_nid(raw);
            bag.in_encrypted_safe = encrypted;
            // Not PKCS12_get_friendlyname: OpenSSL 3.0's BMP-to-UTF-8 conversion gives up on a
            // name whose last character takes three bytes in UTF-8 (it sizes the output by the
            // input left), although the stored BMPString is right.
            if (const ASN1_TYPE* attr = PKCS12_SAFEBAG_get0_attr(raw, NID_friendlyName)) {
                bag.friendly_name_asn1_type = ASN1_TYPE_get(attr);
                unsigned char* utf8 = nullptr;
                // Allocates the UTF-8 copy, hence the OPENSSL_free. A negative length means the
                // conversion failed: the name then stays empty though its type is already
                // recorded.
                const int length = ASN1_STRING_to_UTF8(&utf8, attr->value.asn1_string);
                if (length >= 0) {
                    bag.friendly_name.assign(reinterpret_cast<char*>(utf8), length);
                    OPENSSL_free(utf8);
                }
            }
            // Encryption covers the safe as a whole, so each bag in it reports the same
            // protection, even a shrouded key that has its own. In a plain safe only a shrouded
            // key gets one; a certificate there keeps an empty optional.
            if (encrypted) {
                bag.protection = describe(safe->d.encrypted->enc_data->algorithm);
            } else if (bag.type == NID_pkcs8ShroudedKeyBag) {
                const X509_ALGOR* algorithm = nullptr;
                X509_SIG_get0(PKCS12_SAFEBAG_get0_pkcs8(raw), &algorithm, nullptr);
                bag.protection = describe(algorithm);
            }
            found.push_back(bag);
        }
    }
    return found;
}

using OwnedBio = Owned<BIO, BIO_free_all>;

/// The certificate inside a PKCS#12, as PEM; throws when `password` does not open it.
inline std::string certificate_pem(const std::string& pfx, const std::string& password) {
    std::optional<Opened> opened = open_container(pfx, password.c_str());
    // The certificate needs its own test: PKCS12_parse returns the one matching the private key,
    // so a container can open and still give none.
    if (!opened || !opened->cert)
        throw std::runtime_error("the PKCS#12 does not open");
    OwnedBio bio(BIO_new(BIO_s_mem()));
    PEM_write_bio_X509(bio.get(), opened->cert.get());
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio.get(), &data);
    // The data still belongs to the BIO, so it is copied into the string before bio is destroyed
    // on return.
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace vantrel::testing
