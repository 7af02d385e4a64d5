#pragma once
// A C library's object owned by a std::unique_ptr that frees it with the library's own function.

#include <memory>

namespace vantrel::platform {

template <typename T, void (*Free)(T*)> struct FreeWith {
    void operator()(T* p) const noexcept { Free(p); }
};

/// Owns a T* and releases it with Free (for example Owned<X509, X509_free>).
template <typename T, void (*Free)(T*)> using Owned = std::unique_ptr<T, FreeWith<T, Free>>;

} // namespace vantrel::platform
