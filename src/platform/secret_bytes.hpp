#pragma once
// Bytes that hold a secret (a password, a private key, a container that holds one): every
// buffer they ever occupied is wiped before it goes back to the allocator, so neither the
// process's free memory nor a crash dump of it keeps a copy once the run is over.

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace vantrel::platform {

/// Overwrites `size` bytes at `data` with zeros by a call the compiler may not drop as a dead
/// store (SecureZeroMemory on Windows, explicit_bzero elsewhere). Any thread.
void wipe_memory(void* data, std::size_t size) noexcept;

/// Wipes a std::string's whole buffer (its inline one too) and empties it. For the few copies
/// that must be plain strings, such as a password in a child's argument vector.
inline void wipe_string(std::string& text) noexcept {
    wipe_memory(text.data(), text.capacity());
    text.clear();
}

/// An allocator of chars that wipes each block before handing it back to `Upstream`: a
/// container that grows leaves no copy of its old contents behind. Upstream is
/// std::allocator<char> but in tests, which check what is handed back.
template <typename Upstream = std::allocator<char>> class WipingAllocator {
  public:
    using value_type = char;
    template <typename U> struct rebind {
        static_assert(std::is_same_v<U, char>, "a WipingAllocator allocates chars only");
        using other = WipingAllocator;
    };

    WipingAllocator() = default;
    char* allocate(std::size_t n) { return upstream_.allocate(n); }
    void deallocate(char* p, std::size_t n) noexcept {
        wipe_memory(p, n);
        upstream_.deallocate(p, n);
    }
    bool operator==(const WipingAllocator&) const = default;

  private:
    [[no_unique_address]] Upstream upstream_;
};

/// A secret's bytes, NUL-terminated for the C functions that want a password as a string.
/// Copies are secrets too; nothing converts one back to a std::string by itself. Made from
/// text implicitly, since that direction loses nothing: from a std::string rvalue it also wipes
/// that string's own buffer (a password read from a widget).
template <typename Upstream = std::allocator<char>> class BasicSecretBytes {
  public:
    BasicSecretBytes() = default;
    BasicSecretBytes(std::string_view bytes) { assign(bytes); }
    BasicSecretBytes(const char* text) : BasicSecretBytes(std::string_view(text)) {}
    BasicSecretBytes(const std::string& text) : BasicSecretBytes(std::string_view(text)) {}
    BasicSecretBytes(std::string&& text) {
        assign(text);
        wipe_string(text);
    }
    /// `size` zero bytes, to be filled through data().
    explicit BasicSecretBytes(std::size_t size) : bytes_(size + 1, '\0') {}

    const char* data() const noexcept { return bytes_.empty() ? "" : bytes_.data(); }
    char* data() noexcept { return bytes_.data(); }
    const char* c_str() const noexcept { return data(); }
    std::size_t size() const noexcept { return bytes_.empty() ? 0 : bytes_.size() - 1; }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }

    /// Room for `size` bytes without moving them again.
    void reserve(std::size_t size) { bytes_.reserve(size + 1); }
    void push_back(char c) {
        if (bytes_.empty())
            bytes_.push_back('\0');
        bytes_.back() = c;
        bytes_.push_back('\0');
    }
    /// Wipes the bytes and gives their buffer back.
    void clear() noexcept { Bytes().swap(bytes_); }

    friend bool operator==(const BasicSecretBytes& a, const BasicSecretBytes& b) noexcept {
        return a.view() == b.view();
    }

  private:
    using Bytes = std::vector<char, WipingAllocator<Upstream>>;

    void assign(std::string_view bytes) {
        Bytes fresh;
        fresh.reserve(bytes.size() + 1);
        fresh.assign(bytes.begin(), bytes.end());
        fresh.push_back('\0');
        bytes_.swap(fresh);
    }

    Bytes bytes_; ///< empty, or the bytes and a NUL
};

using SecretBytes = BasicSecretBytes<>;

} // namespace vantrel::platform
