// Strict decoding with the Windows code pages (MultiByteToWideChar, MB_ERR_INVALID_CHARS).
// This binary runs in wine's default locale for LANG=C.UTF-8: ANSI code page 1252.

#include "platform/text_decode.hpp"
#include "platform/utf16.hpp"
#include "platform/win_handle.hpp"

#include <gtest/gtest.h>

using namespace vantrel::platform;

namespace {

std::string every_byte() {
    std::string bytes;
    // The counter is an int because an 8-bit one would wrap before reaching 256 and the loop would
    // never end.
    for (int c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

} // namespace

TEST(AnsiDecoding, NamesTheAnsiCodePageAsTheDefault) {
    EXPECT_EQ(default_text_encoding(), "cp" + std::to_string(GetACP()));
    // Pins the code page itself, since the cp1252 table checks in the next test go through
    // default_text_encoding().
    EXPECT_EQ(GetACP(), 1252u) << "wine chose another code page for LANG=C.UTF-8";
}

TEST(AnsiDecoding, DecodesEveryByteUnderASingleByteCodePage) {
    for (const char* encoding : {"cp1252", "cp437", "cp1251"}) {
        std::wstring decoded;
        // decode_strict returns narrow text, in which a character such as the euro sign takes
        // several bytes, so it is widened before characters are counted.
        ASSERT_NO_THROW(decoded = widen(decode_strict(every_byte(), encoding))) << encoding;
        EXPECT_EQ(decoded.size(), 256u) << encoding << ": one character per byte";
    }
    std::wstring cp1252 = widen(decode_strict(every_byte(), default_text_encoding()));
    // Stops the test here on a wrong length, so the indexing below stays in range.
    ASSERT_EQ(cp1252.size(), 256u);
    EXPECT_EQ(cp1252[0x00], L'\0');
    EXPECT_EQ(cp1252[0x41], L'A');
    EXPECT_EQ(cp1252[0x80], L'\u20ac'); // euro sign
    EXPECT_EQ(cp1252[0x81], L'\u0081'); // unassigned in the standard, passed through by Windows
    EXPECT_EQ(cp1252[0xe9], L'\u00e9');
    EXPECT_EQ(cp1252[0xff], L'\u00ff');
}

TEST(AnsiDecoding, ChecksUtf8ItselfForCodePage65001) {
    EXPECT_EQ(decode_strict("caf\xc3\xa9", "cp65001"), "caf\xc3\xa9");
    // ED A0 80 has the bit pattern of U+D800, which UTF-8 does not allow.
    EXPECT_THROW(decode_strict("\xed\xa0\x80", "cp65001"), DecodeError); // a surrogate
    // C3 opens a two-byte sequence, and the input ends before its second byte.
    EXPECT_THROW(decode_strict("\xc3", "UTF-8"), DecodeError);
}

TEST(AnsiDecoding, TellsAnUnknownEncodingApartFromBadBytes) {
    for (const char* encoding : {"cp99999", "latin-1", "cp"}) {
        // DecodeError is caught first, so it fails the test even if it is itself a runtime_error;
        // ADD_FAILURE lets the remaining names run.
        try {
            decode_strict("abc", encoding);
            ADD_FAILURE() << "decoded with " << encoding;
        } catch (const DecodeError&) {
            ADD_FAILURE() << encoding << " is unknown, not bad input";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(encoding), std::string::npos) << e.what();
        }
    }
}
