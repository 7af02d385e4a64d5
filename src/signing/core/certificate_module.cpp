// The certificate module's exports: the certificate functions behind a C table. Built into the
// vantrel-certificate shared module only.

#include "platform/secret_bytes.hpp"
#include "signing/core/certificate_module_api.hpp"
#include "signing/core/self_signed_certificate.hpp"

#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

namespace {

// Copies the bytes into a malloc block, which release frees within this same module. The extra
// byte holds a NUL so that a message can be read as a C string; the reported length leaves it out.
// If allocation fails, *out keeps the null that guarded stored.
int hand_over(std::string_view bytes, char** out, std::size_t* out_len) {
    char* copy = static_cast<char*>(std::malloc(bytes.size() + 1));
    if (!copy)
        return 1;
    std::memcpy(copy, bytes.data(), bytes.size());
    copy[bytes.size()] = '\0';
    *out = copy;
    if (out_len)
        *out_len = bytes.size();
    return 0;
}

// Returns 1 whether or not the message could be copied; the caller must expect a null *out.
int failure(const char* message, char** out, std::size_t* out_len) {
    hand_over(message, out, out_len);
    return 1;
}

template <typename Work> int guarded(Work work, char** out, std::size_t* out_len) {
    *out = nullptr;
    try {
        // The temporary that work returns lives until hand_over has finished copying, so the view
        // into it stays valid.
        return hand_over(work(), out, out_len);
    } catch (const std::exception& e) {
        return failure(e.what(), out, out_len);
    } catch (...) {
        return failure("unknown error", out, out_len);
    }
}

int make_password(std::size_t length, char** out, std::size_t* out_len) {
    return guarded([&] { return vantrel::signing::make_one_time_password(length); }, out, out_len);
}

int make_pkcs12(const char* publisher, std::size_t publisher_len, const char* password,
                std::size_t password_len, std::int64_t not_before, char** out,
                std::size_t* out_len) {
    return guarded(
        [&] {
            // The publisher is rebuilt from pointer and length, so an embedded NUL reaches the
            // publisher check and is refused there rather than silently cutting the name.
            return vantrel::signing::make_self_signed_pkcs12(
                std::string(publisher, publisher_len), std::string_view(password, password_len),
                static_cast<std::time_t>(not_before));
        },
        out, out_len);
}

void release(char* bytes, std::size_t length) {
    if (!bytes)
        return;
    vantrel::platform::wipe_memory(bytes, length);
    std::free(bytes);
}

const VantrelCertificateApi API = {VANTREL_CERTIFICATE_API_VERSION, make_password, make_pkcs12,
                                   release};

} // namespace

#if defined(_WIN32)
#define VANTREL_EXPORT __declspec(dllexport)
#else
#define VANTREL_EXPORT __attribute__((visibility("default")))
#endif

// Unmangled through extern "C"; the name must match VANTREL_CERTIFICATE_API_SYMBOL, or the lookup
// fails.
extern "C" VANTREL_EXPORT const VantrelCertificateApi* vantrel_certificate_api() {
    return &API;
}
