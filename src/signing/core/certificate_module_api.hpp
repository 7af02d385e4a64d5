#pragma once
// What the certificate module (vantrel-certificate, the only part of the program that links
// libcrypto) exports: a table of plain C functions, so no C++ exception or object crosses
// between it and the program.

#include <cstddef>
#include <cstdint>

extern "C" {

/// The table's layout; a module with another version is not used.
inline constexpr unsigned VANTREL_CERTIFICATE_API_VERSION = 1;

/// Each call returns 0 with its result in *out (*out_len bytes), or 1 with a sentence for the
/// log in *out (NUL-terminated, *out_len its length). Whatever *out points to afterwards is
/// handed back to release() with its length, which wipes it (a password is a secret).
struct VantrelCertificateApi {
    unsigned version;
    /// make_one_time_password(length).
    int (*make_password)(std::size_t length, char** out, std::size_t* out_len);
    /// make_self_signed_pkcs12(publisher, password, not_before).
    int (*make_pkcs12)(const char* publisher, std::size_t publisher_len, const char* password,
                       std::size_t password_len, std::int64_t not_before, char** out,
                       std::size_t* out_len);
    void (*release)(char* bytes, std::size_t length);
};

/// The name the program looks the table up by.
inline constexpr const char* VANTREL_CERTIFICATE_API_SYMBOL = "vantrel_certificate_api";
}
