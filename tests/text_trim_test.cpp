#include "platform/text_trim.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using vantrel::platform::trim;
using vantrel::platform::trim_right;

TEST(TextTrim, RemovesTrailingWhitespaceOnly) {
    EXPECT_EQ(trim_right("  INFO: x \t\r\n"), "  INFO: x");
    EXPECT_EQ(trim_right("\xC2\xA0value\xC2\xA0\xE3\x80\x80"), "\xC2\xA0value");
    EXPECT_EQ(trim_right("   "), "");
    EXPECT_EQ(trim_right("caf\xC3\xA9"), "caf\xC3\xA9"); // é is not a space
}

TEST(TextTrim, TrimsBothEnds) {
    EXPECT_EQ(trim("\r\n  Done Adding Additional Store\r\n\r\n"), "Done Adding Additional Store");
    EXPECT_EQ(trim(" a \n b "), "a \n b");
    EXPECT_EQ(trim("\n\n"), "");
}

namespace {

std::string utf8(char32_t c) {
    std::string s;
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
    return s;
}

std::string hex(char32_t c) {
    char name[16];
    std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
    return name;
}

} // namespace

TEST(TextTrim, TrimsEveryUnicodeWhiteSpaceCharacterAtBothEnds) {
    // Unicode's White_Space property, plus the information separators 1C..1F that Python's
    // str.strip also removes.
    std::vector<char32_t> spaces = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,   0x1C,
                                    0x1D,   0x1E,   0x1F,   0x20,   0x85,   0xA0,
                                    0x1680, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};
    for (char32_t c = 0x2000; c <= 0x200A; ++c)
        spaces.push_back(c);
    for (char32_t c : spaces) {
        SCOPED_TRACE(hex(c));
        const std::string s = utf8(c);
        EXPECT_EQ(trim(s + "x" + s), "x");
        EXPECT_EQ(trim(s + s + "x y" + s + s), "x y");
        EXPECT_EQ(trim_right(s + "x" + s), s + "x");
        EXPECT_EQ(trim(s), "");
    }
}

TEST(TextTrim, KeepsCharactersNextToTheSpacesThatAreNotSpace) {
    // Zero width space, Mongolian vowel separator (White_Space until Unicode 6.3), word joiner,
    // byte order mark, and the neighbours of NEL, NBSP, 200A and 205F.
    for (char32_t c : {0x200B, 0x180E, 0x2060, 0xFEFF, 0x84, 0xA1, 0x1B, 0x7F, 0x2027, 0x205E}) {
        SCOPED_TRACE(hex(c));
        const std::string s = utf8(c);
        EXPECT_EQ(trim(s + "x" + s), s + "x" + s);
        EXPECT_EQ(trim(" " + s + " "), s);
    }
}
