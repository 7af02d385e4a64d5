#pragma once
// Strict decoding of a child's output in the system's default text encoding.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vantrel::platform {

/// Thrown when bytes are not valid in the encoding; what() says which encoding and where.
class DecodeError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
    /// Bytes at `offset` that are no character of `encoding`.
    static DecodeError invalid(std::string_view encoding, std::size_t offset);
    /// A character of `encoding` begun at `offset` and cut off by the end of the output.
    static DecodeError incomplete(std::string_view encoding, std::size_t offset);
};

/// The system's default text encoding: on Windows "cp<ANSI code page>", elsewhere the locale's
/// charset (nl_langinfo(CODESET) after setlocale(LC_CTYPE, "")), with plain ASCII (the C/POSIX
/// locale) reported as "UTF-8": the children we run are Python, which writes UTF-8 there.
std::string default_text_encoding();

/// Decodes `bytes` strictly from `encoding` (a name as default_text_encoding gives) to UTF-8.
/// POSIX uses iconv; Windows uses MultiByteToWideChar with MB_ERR_INVALID_CHARS for "cpNNN".
/// Throws DecodeError on an invalid or incomplete sequence, std::runtime_error when the
/// encoding is unknown, and on Windows std::system_error in Windows' words when the system
/// cannot decode that code page strictly. Thread-safe.
std::string decode_strict(std::string_view bytes, const std::string& encoding);

/// Whether `encoding` names UTF-8 ("UTF-8", "utf8", "cp65001", in any case).
bool is_utf8_encoding(std::string_view encoding);

/// Throws DecodeError, naming `encoding` and the byte offset, unless `bytes` is well-formed
/// UTF-8: no overlong form, surrogate, code point above U+10FFFF or truncated sequence.
void check_utf8(std::string_view bytes, std::string_view encoding = "UTF-8");

} // namespace vantrel::platform
