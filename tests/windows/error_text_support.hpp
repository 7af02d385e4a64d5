#pragma once
// Windows' own words for an error, checked in the user's language: what the program shows must
// be valid UTF-8 and say what FormatMessageW says.

#include "platform/process.hpp"
#include "platform/shared_library.hpp"
#include "platform/text_decode.hpp"
#include "platform/utf16.hpp"
#include "platform/win_error.hpp"
#include "platform/win_handle.hpp"
#include "support.hpp"

#include <gtest/gtest.h>

#include <string>
#include <system_error>

namespace vantrel::testing_windows {

/// FormatMessageW's text for `code` as it comes, line break and full stop included.
inline std::wstring format_message_w(DWORD code) {
    wchar_t buffer[1024];
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, code, 0, buffer, 1024, nullptr);
    return std::wstring(buffer, n);
}

/// `utf8` as UTF-16, strictly: fails the test when it is no valid UTF-8.
inline std::wstring strict_utf16(const std::string& utf8) {
    if (utf8.empty())
        return {};
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                      static_cast<int>(utf8.size()), nullptr, 0);
    EXPECT_GT(n, 0) << "not UTF-8: " << ::testing::PrintToString(utf8);
    if (n <= 0)
        return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                        wide.data(), n);
    return wide;
}

/// FormatMessageW's text for `code` less what ends it: its line break, blanks and one full stop
/// ("." or the ideographic "。"), which the program's sentence replaces.
inline std::wstring expected_words(DWORD code) {
    std::wstring text = format_message_w(code);
    while (!text.empty() && std::wstring_view(L"\r\n \t").find(text.back()) != std::wstring::npos)
        text.pop_back();
    if (!text.empty() && (text.back() == L'.' || text.back() == L'\x3002'))
        text.pop_back();
    return text;
}

/// Whether `text` holds a character outside ASCII: the language's own letters.
inline bool beyond_ascii(const std::wstring& text) {
    for (wchar_t c : text)
        if (c > 0x7F)
            return true;
    return false;
}

/// Every place a Windows error code becomes text, for "file not found" (2) in the language the
/// process runs in, whose ANSI code page is `code_page`.
inline void expect_windows_words_in_utf8(UINT code_page) {
    ASSERT_EQ(GetACP(), code_page);
    const std::wstring words = expected_words(ERROR_FILE_NOT_FOUND);
    ASSERT_TRUE(beyond_ascii(words))
        << "the system speaks English here: no test of its language; " << platform::narrow(words);
    // What the C++ library gives is in the ANSI code page, no UTF-8: the reason for our own.
    const std::string library = std::system_category().message(ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, library.data(),
                                  static_cast<int>(library.size()), nullptr, 0),
              0)
        << "the library's text is UTF-8 after all";

    EXPECT_EQ(strict_utf16(platform::windows_error_message(ERROR_FILE_NOT_FOUND)), words);

    // A child that cannot start, a library that cannot load: their messages as the log gets
    // them.
    ScratchFolder folder("vantrel-words");
    const std::string missing = folder.at("missing.exe");
    try {
        platform::ChildProcess::start({missing}, {});
        ADD_FAILURE() << "started a program that does not exist";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(ERROR_FILE_NOT_FOUND, std::system_category()));
        EXPECT_EQ(strict_utf16(e.what()), platform::widen(missing) + L": " + words);
        // The message box of a start-up that ends so says the same.
        EXPECT_EQ(platform::startup_failure_text(e.what()), strict_utf16(e.what()));
    }
    // A code page that cannot be decoded strictly (UTF-7 takes no MB_ERR_INVALID_CHARS).
    try {
        platform::decode_strict("abc", "cp65000");
        ADD_FAILURE() << "decoded UTF-7 strictly";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(ERROR_INVALID_FLAGS, std::system_category()));
        EXPECT_EQ(strict_utf16(e.what()),
                  L"cannot decode cp65000 strictly: " + expected_words(ERROR_INVALID_FLAGS));
    }
    std::string error;
    EXPECT_FALSE(platform::SharedLibrary::open(folder.at("missing.dll"), error));
    const std::wstring wide_error = strict_utf16(error);
    EXPECT_NE(wide_error.find(platform::widen(folder.at("missing.dll"))), std::wstring::npos);
    EXPECT_TRUE(beyond_ascii(wide_error)) << error;
}

} // namespace vantrel::testing_windows
