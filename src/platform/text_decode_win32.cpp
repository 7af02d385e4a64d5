#include "platform/text_decode.hpp"

#include "platform/ascii.hpp"
#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"

#include <climits>

namespace vantrel::platform {
namespace {

/// "cpNNN" (any case) to NNN; 0 when `encoding` is not in that form.
UINT code_page_number(const std::string& encoding) {
    if (encoding.size() < 3 || encoding.size() > 7 ||
        !equal_ignoring_case(std::string_view(encoding).substr(0, 2), "cp"))
        return 0;
    UINT number = 0;
    for (std::size_t i = 2; i < encoding.size(); ++i) {
        if (encoding[i] < '0' || encoding[i] > '9')
            return 0;
        number = number * 10 + static_cast<UINT>(encoding[i] - '0');
    }
    return number;
}

/// After MultiByteToWideChar refused the whole input: finds the first character it refuses
/// on its own, to say where. Characters are one byte, or two after a DBCS lead byte (the ANSI
/// code pages are single- or double-byte).
[[noreturn]] void report_invalid(std::string_view bytes, UINT code_page,
                                 const std::string& encoding) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t length = IsDBCSLeadByteEx(code_page, static_cast<BYTE>(bytes[i])) ? 2 : 1;
        if (i + length > bytes.size())
            throw DecodeError::incomplete(encoding, i);
        if (MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data() + i,
                                static_cast<int>(length), nullptr, 0) == 0)
            throw DecodeError::invalid(encoding, i);
        i += length;
    }
    // Refused as a whole, accepted character by character: name no offset rather than a wrong
    // one.
    throw DecodeError("invalid " + encoding + " byte sequence");
}

} // namespace

std::string default_text_encoding() {
    return "cp" + std::to_string(GetACP());
}

std::string decode_strict(std::string_view bytes, const std::string& encoding) {
    if (is_utf8_encoding(encoding)) {
        check_utf8(bytes, encoding);
        return std::string(bytes);
    }
    UINT code_page = code_page_number(encoding);
    if (code_page == 0 || !IsValidCodePage(code_page))
        throw std::runtime_error("unknown text encoding \"" + encoding + "\"");
    if (bytes.empty())
        return {};
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw std::length_error("output too long to decode at once");

    int length = static_cast<int>(bytes.size());
    int wide =
        MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), length, nullptr, 0);
    if (wide == 0) {
        DWORD error = GetLastError();
        if (error == ERROR_NO_UNICODE_TRANSLATION)
            report_invalid(bytes, code_page, encoding);
        // ERROR_INVALID_FLAGS: the stateful code pages (ISO-2022, UTF-7...) cannot be decoded
        // strictly; no ANSI code page is one of them.
        throw_windows_error(error, "cannot decode " + encoding + " strictly");
    }
    std::wstring text(static_cast<std::size_t>(wide), L'\0');
    MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), length, text.data(), wide);
    return narrow(text);
}

} // namespace vantrel::platform
