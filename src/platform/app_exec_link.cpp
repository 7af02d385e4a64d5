#include "platform/app_exec_link.hpp"

#include "platform/ascii.hpp"

#include <vector>

namespace vantrel::platform {

namespace {

// REPARSE_DATA_BUFFER's header: ULONG ReparseTag, USHORT ReparseDataLength, USHORT Reserved.
constexpr std::size_t HEADER_BYTES = 8;
constexpr std::uint32_t APP_EXEC_LINK_VERSION = 3;
// Package id, application user model id, target path.
constexpr std::size_t STRINGS_NEEDED = 3;

std::uint32_t little_endian(std::span<const std::byte> bytes) {
    std::uint32_t value = 0;
    for (std::size_t i = bytes.size(); i-- > 0;)
        value = value << 8 | std::to_integer<std::uint32_t>(bytes[i]);
    return value;
}

void append_utf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string utf16_to_utf8(const std::vector<char16_t>& units) {
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            append_utf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) +
                                 (char32_t(units[i + 1]) - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            append_utf8(out, 0xFFFD);
        } else {
            append_utf8(out, unit);
        }
    }
    return out;
}

} // namespace

std::optional<std::string> app_exec_link_target(std::span<const std::byte> reparse_buffer) {
    if (reparse_buffer.size() < HEADER_BYTES)
        return std::nullopt;
    if (little_endian(reparse_buffer.first(4)) != APP_EXEC_LINK_TAG)
        return std::nullopt;
    const std::size_t data_bytes = little_endian(reparse_buffer.subspan(4, 2));
    if (reparse_buffer.size() - HEADER_BYTES < data_bytes || data_bytes < 4)
        return std::nullopt;
    const std::span<const std::byte> data = reparse_buffer.subspan(HEADER_BYTES, data_bytes);
    if (little_endian(data.first(4)) != APP_EXEC_LINK_VERSION)
        return std::nullopt;
    const std::span<const std::byte> strings = data.subspan(4);
    // Half a character means the data is not what it claims to be, wherever it falls.
    if (strings.size() % 2 != 0)
        return std::nullopt;

    std::vector<char16_t> current;
    std::size_t terminated = 0;
    for (std::size_t at = 0; at < strings.size(); at += 2) {
        const auto unit = static_cast<char16_t>(little_endian(strings.subspan(at, 2)));
        if (unit != 0) {
            current.push_back(unit);
            continue;
        }
        if (++terminated == STRINGS_NEEDED) {
            if (current.empty())
                return std::nullopt;
            return utf16_to_utf8(current);
        }
        current.clear();
    }
    return std::nullopt;
}

bool is_python_redirector(std::string_view target) {
    const std::size_t slash = target.find_last_of("\\/");
    const std::string_view name =
        slash == std::string_view::npos ? target : target.substr(slash + 1);
    return equal_ignoring_case(name, "AppInstallerPythonRedirector.exe");
}

} // namespace vantrel::platform
