#include "platform/text_decode.hpp"

#include "platform/ascii.hpp"

namespace vantrel::platform {
namespace {

/// Length of the well-formed sequence starting at `b[i]`, 0 when it is ill-formed, or -1 when
/// the input ends inside a sequence that was well-formed so far. Unicode 15, table 3-7.
int sequence_length(std::string_view b, std::size_t i) {
    auto byte = [&](std::size_t k) { return static_cast<unsigned char>(b[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80)
        return 1;
    int length;
    unsigned char low = 0x80, high = 0xBF; // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // overlong below U+0800
        else if (lead == 0xED)
            high = 0x9F; // surrogates U+D800..U+DFFF
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90; // overlong below U+10000
        else if (lead == 0xF4)
            high = 0x8F; // above U+10FFFF
    } else {
        return 0; // a continuation byte, C0/C1 (overlong) or F5..FF
    }
    for (int k = 1; k < length; ++k) {
        if (i + k >= b.size())
            return -1;
        unsigned char c = byte(i + k);
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return 0;
    }
    return length;
}

} // namespace

DecodeError DecodeError::invalid(std::string_view encoding, std::size_t offset) {
    return DecodeError("invalid " + std::string(encoding) + " byte sequence at byte offset " +
                       std::to_string(offset));
}

DecodeError DecodeError::incomplete(std::string_view encoding, std::size_t offset) {
    return DecodeError("incomplete " + std::string(encoding) +
                       " sequence at the end of the output (byte offset " + std::to_string(offset) +
                       ")");
}

bool is_utf8_encoding(std::string_view encoding) {
    return equal_ignoring_case(encoding, "UTF-8") || equal_ignoring_case(encoding, "UTF8") ||
           equal_ignoring_case(encoding, "cp65001");
}

void check_utf8(std::string_view bytes, std::string_view encoding) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        // Plain ASCII runs are the common case: skip them a byte at a time without the table.
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        int length = sequence_length(bytes, i);
        if (length > 0) {
            i += static_cast<std::size_t>(length);
            continue;
        }
        if (length < 0)
            throw DecodeError::incomplete(encoding, i);
        throw DecodeError::invalid(encoding, i);
    }
}

} // namespace vantrel::platform
