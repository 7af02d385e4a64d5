#include "platform/text_decode.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <thread>
#include <vector>

using vantrel::platform::check_utf8;
using vantrel::platform::decode_strict;
using vantrel::platform::DecodeError;
using vantrel::platform::default_text_encoding;

namespace {

/// The DecodeError's message, or "" when decoding succeeded.
std::string decode_failure(const std::string& bytes, const std::string& encoding) {
    try {
        decode_strict(bytes, encoding);
    } catch (const DecodeError& e) {
        return e.what();
    }
    return {};
}

/// U+0000..U+00FF as UTF-8: what ISO-8859-1 and every byte 0x00..0xFF decode to.
std::string latin1_as_utf8() {
    std::string text;
    for (unsigned c = 0; c < 256; ++c) {
        if (c < 0x80) {
            text += static_cast<char>(c);
        } else {
            text += static_cast<char>(0xC0 | (c >> 6));
            text += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return text;
}

std::string every_byte() {
    std::string bytes;
    for (unsigned c = 0; c < 256; ++c)
        bytes += static_cast<char>(c);
    return bytes;
}

struct BadCase {
    const char* name;
    std::string bytes;
    std::size_t offset;
};

} // namespace

TEST(DecodeStrict, KeepsWellFormedUtf8AsItIs) {
    // é, €, 日本, U+1F600 and the highest code point: two-, three- and four-byte forms.
    std::string text = "caf\xc3\xa9 \xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80 "
                       "\xf4\x8f\xbf\xbf";
    EXPECT_EQ(decode_strict(text, "UTF-8"), text);
    EXPECT_EQ(decode_strict(text, "utf8"), text);
    EXPECT_EQ(decode_strict("", "UTF-8"), "");
}

TEST(DecodeStrict, RejectsIllFormedUtf8NamingTheOffset) {
    const BadCase cases[] = {
        {"stray continuation byte", "ab\x80", 2},
        {"overlong two-byte slash", "a\xc0\xaf", 1},
        {"overlong three-byte form", "\xe0\x80\xaf", 0},
        {"overlong four-byte form", "\xf0\x8f\xbf\xbf", 0},
        {"utf-16 surrogate", "ok\xed\xa0\x80", 2},
        {"above U+10FFFF", "\xf4\x90\x80\x80", 0},
        {"byte F5", "x\xf5\x80\x80\x80", 1},
        {"byte FF", "\xff", 0},
        {"lead byte followed by ascii", "\xc3(", 0},
        // Past the second byte every continuation byte is 80..BF, whatever the lead.
        {"third byte above BF", "ab\xe2\x82\xc0", 2},
        {"three-byte form cut by a new lead", "\xe2\x82\xc3\xa9", 0},
        {"third of four bytes above BF", "\xf0\x9f\xc0\x80", 0},
        {"fourth byte above BF", "x\xf0\x9f\x98\xc0", 1},
        {"fourth byte FF", "\xf4\x8f\xbf\xff", 0},
        {"latin-1 text", "caf\xe9!", 3},
    };
    for (const BadCase& c : cases) {
        std::string message = decode_failure(c.bytes, "UTF-8");
        EXPECT_NE(message.find("UTF-8"), std::string::npos) << c.name << ": " << message;
        EXPECT_NE(message.find("byte offset " + std::to_string(c.offset)), std::string::npos)
            << c.name << ": " << message;
    }
}

TEST(DecodeStrict, ReportsASequenceCutShortByTheEndAsIncomplete) {
    for (std::string bytes : {"ok\xe2\x82", "ok\xf0\x9f\x98", "ok\xc3"}) {
        std::string message = decode_failure(bytes, "UTF-8");
        EXPECT_NE(message.find("incomplete"), std::string::npos) << message;
        EXPECT_NE(message.find("byte offset 2"), std::string::npos) << message;
    }
}

TEST(DecodeStrict, DecodesEveryByteOfIso88591) {
    EXPECT_EQ(decode_strict(every_byte(), "ISO-8859-1"), latin1_as_utf8());
}

TEST(DecodeStrict, DecodesCp932AndRejectsItsInvalidSequences) {
    // "日本語" in Shift-JIS, then an ASCII tail.
    EXPECT_EQ(decode_strict("\x93\xfa\x96\x7b\x8c\xea ok", "cp932"),
              "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e ok");

    std::string invalid = decode_failure("ok\x81\x20", "cp932"); // a lead byte, then a space
    EXPECT_NE(invalid.find("cp932"), std::string::npos) << invalid;
    EXPECT_NE(invalid.find("byte offset 2"), std::string::npos) << invalid;

    std::string cut = decode_failure("ok\x93", "cp932");
    EXPECT_NE(cut.find("incomplete"), std::string::npos) << cut;
}

TEST(DecodeStrict, AFailedDecodeLeavesTheNextOneUnaffected) {
    struct Case {
        const char* encoding;
        std::string bad;
        std::string good;
        std::string decoded;
    };
    const Case cases[] = {
        {"cp932", "\x93", "\x93\xfa", "\xe6\x97\xa5"},
        // A stateful charset: the failed line stops after switching to JIS X 0208 (ESC $ B,
        // then half a character), and the next line starts in ASCII again.
        {"ISO-2022-JP", "\x1b$B0!0", "ok", "ok"},
        {"ISO-2022-JP", "\x1b$B0!0", "\x1b$B0!\x1b(B ok", "\xe4\xba\x9c ok"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoding);
        EXPECT_THROW(decode_strict(c.bad, c.encoding), DecodeError);
        EXPECT_EQ(decode_strict(c.good, c.encoding), c.decoded);
    }
}

TEST(DecodeStrict, TellsAnUnknownEncodingApartFromBadBytes) {
    try {
        decode_strict("abc", "no-such-encoding");
        FAIL() << "decoded with an unknown encoding";
    } catch (const DecodeError&) {
        FAIL() << "an unknown encoding is not bad input";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("no-such-encoding"), std::string::npos);
    }
}

TEST(DecodeStrict, ThreadsDecodingDifferentEncodingsDoNotDisturbEachOther) {
    const std::string sjis = "\x93\xfa\x96\x7b";
    const std::string sjis_utf8 = "\xe6\x97\xa5\xe6\x9c\xac";
    const std::string bytes = every_byte(), latin1 = latin1_as_utf8();
    std::vector<int> failures(4, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                bool ok = t % 2 == 0 ? decode_strict(sjis, "cp932") == sjis_utf8
                                     : decode_strict(bytes, "ISO-8859-1") == latin1;
                failures[t] += ok ? 0 : 1;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, std::vector<int>(4, 0));
}

TEST(DefaultTextEncoding, ReportsThePlainCLocaleAsUtf8) {
    std::string saved = std::setlocale(LC_CTYPE, nullptr);
    std::setlocale(LC_CTYPE, "C");
    std::string in_c = default_text_encoding();
    const char* utf8_locale = std::setlocale(LC_CTYPE, "C.UTF-8");
    std::string in_c_utf8 = utf8_locale != nullptr ? default_text_encoding() : "UTF-8";
    std::setlocale(LC_CTYPE, saved.c_str());

    EXPECT_EQ(in_c, "UTF-8");
    EXPECT_EQ(in_c_utf8, "UTF-8");
}

TEST(CheckUtf8, NamesTheEncodingItWasAskedAbout) {
    try {
        check_utf8("\xff", "cp65001");
        FAIL() << "accepted 0xFF";
    } catch (const DecodeError& e) {
        EXPECT_NE(std::string(e.what()).find("cp65001"), std::string::npos) << e.what();
    }
}
