// Secrets wiped after use: every block a SecretBytes held is zero when it is handed back, as it
// grows, is copied, cleared or ends, and a string it takes over is wiped in place.

#include "platform/secret_bytes.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using vantrel::platform::BasicSecretBytes;
using vantrel::platform::SecretBytes;

namespace {

/// What each block held when it came back to the allocator.
struct Returned {
    std::size_t size;
    bool all_zero;
};

/// Hands out blocks as std::allocator does and records, before freeing each, whether every
/// byte of it is zero.
struct CheckingAllocator {
    using value_type = char;
    static inline std::vector<Returned> returned;

    char* allocate(std::size_t n) { return std::allocator<char>().allocate(n); }
    void deallocate(char* p, std::size_t n) {
        returned.push_back({n, std::all_of(p, p + n, [](char c) { return c == '\0'; })});
        std::allocator<char>().deallocate(p, n);
    }
    bool operator==(const CheckingAllocator&) const = default;
};

using CheckedSecret = BasicSecretBytes<CheckingAllocator>;

bool all_zero(const char* p, std::size_t n) {
    return std::all_of(p, p + n, [](char c) { return c == '\0'; });
}

} // namespace

TEST(SecretBytes, HandsBackOnlyWipedBlocksAsItGrowsIsCopiedClearedAndEnds) {
    CheckingAllocator::returned.clear();
    {
        CheckedSecret grown;
        for (int i = 0; i < 300; ++i)
            grown.push_back(static_cast<char>('a' + i % 26)); // several blocks, each moved on
        CheckedSecret copy = grown;
        CheckedSecret moved = std::move(copy);
        CheckedSecret assigned("an earlier secret of some length, replaced below");
        assigned = moved;
        CheckedSecret cleared(std::string_view("a secret cleared before its end"));
        cleared.clear();
        EXPECT_TRUE(cleared.empty());
        EXPECT_EQ(grown.size(), 300u);
        EXPECT_EQ(assigned, grown);
    }
    const auto& returned = CheckingAllocator::returned;
    EXPECT_GE(returned.size(), 6u) << "growth, the copies and the clear each gave blocks back";
    for (std::size_t i = 0; i < returned.size(); ++i)
        EXPECT_TRUE(returned[i].all_zero)
            << "block " << i << " of " << returned[i].size << " bytes";
}

TEST(SecretBytes, WipesTheBufferOfAStringItTakesOver) {
    // A long string's buffer is on the heap; a short one's inside the string object itself.
    for (const std::string& original : {std::string(64, 'p'), std::string("short pw")}) {
        std::string source = original;
        const char* buffer = source.data();
        const std::size_t capacity = source.capacity();
        const SecretBytes secret(std::move(source));
        EXPECT_EQ(secret.view(), original);
        EXPECT_TRUE(source.empty());
        // The string still owns that buffer: it was wiped, not given away.
        EXPECT_EQ(source.data(), buffer);
        EXPECT_TRUE(all_zero(buffer, capacity)) << original;
    }
    std::string text = "kept as it was";
    const SecretBytes copied(text); // a const string is copied, never wiped behind its owner
    EXPECT_EQ(text, "kept as it was");
    EXPECT_EQ(copied.view(), text);
}

TEST(SecretBytes, ReadsAsItsBytesWithANulAfterThemForCFunctions) {
    const SecretBytes empty;
    EXPECT_TRUE(empty.empty());
    EXPECT_STREQ(empty.c_str(), "");

    const SecretBytes with_nul(std::string_view("a\0b", 3));
    EXPECT_EQ(with_nul.size(), 3u);
    EXPECT_EQ(with_nul.view(), std::string_view("a\0b", 3));
    EXPECT_EQ(with_nul.c_str()[3], '\0');

    SecretBytes filled(4);
    EXPECT_EQ(filled.view(), std::string_view("\0\0\0\0", 4));
    std::copy_n("DER!", 4, filled.data());
    EXPECT_STREQ(filled.c_str(), "DER!");

    SecretBytes built;
    for (char c : std::string("pass"))
        built.push_back(c);
    EXPECT_STREQ(built.c_str(), "pass");
    EXPECT_EQ(built, SecretBytes("pass"));
    EXPECT_FALSE(built == SecretBytes("pas"));
}
