// Error codes as text, and the UTF-8/UTF-16 conversions that carry a failure's message: none
// of them may throw on the way out of a failure, whatever bytes the message holds.

#include "error_text_support.hpp"

using namespace vantrel::platform;
using namespace vantrel::testing_windows;

TEST(ErrorText, AnErrorWithoutTextIsNamedByItsNumber) {
    struct Case {
        const char* name;
        DWORD code;
        const char* text;
    };
    const Case cases[] = {
        {"Win32 code", 0x2FFFFFu, "error 3145727"},
        {"HRESULT", 0x8FFF0001u, "error 0x8FFF0001"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(format_message_w(c.code), L"") << c.name << ": the system has a text for it";
        EXPECT_EQ(windows_error_message(c.code), c.text) << c.name;
    }
    // An HRESULT the system knows reads as Windows says it.
    EXPECT_EQ(strict_utf16(windows_error_message(static_cast<DWORD>(E_OUTOFMEMORY))),
              expected_words(static_cast<DWORD>(E_OUTOFMEMORY)));
}

TEST(ErrorText, TheLastErrorIsThrownWithItsCodeAndWindowsWords) {
    SetLastError(ERROR_ACCESS_DENIED);
    try {
        throw_last_error("opening C:\\x");
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::error_code(ERROR_ACCESS_DENIED, std::system_category()));
        EXPECT_EQ(std::string(e.what()),
                  "opening C:\\x: " + windows_error_message(ERROR_ACCESS_DENIED));
        EXPECT_EQ(strict_utf16(e.what()), L"opening C:\\x: " + expected_words(ERROR_ACCESS_DENIED));
    }
}

// Some system texts hold an insert: error 193 (a python.exe that is no valid program) reads
// "%1 is not a valid Win32 application". It is shown as Windows words it; asking FormatMessageW
// to fill the insert would read an argument never passed, or give no text at all.
TEST(ErrorText, ATextWithAnInsertIsShownAsWindowsWordsIt) {
    const std::wstring words = expected_words(ERROR_BAD_EXE_FORMAT);
    ASSERT_NE(words.find(L"%1"), std::wstring::npos) << narrow(words);
    EXPECT_EQ(strict_utf16(windows_error_message(ERROR_BAD_EXE_FORMAT)), words);

    // A program that is no program: when the system says so with that code, the start's
    // failure reads the same.
    ScratchFolder folder("vantrel-bad-exe");
    const std::string python = folder.at("python.exe");
    make_file(python, "this is no program\r\n");
    try {
        ChildProcess::start({python, "-m", "PyInstaller"}, {});
        ADD_FAILURE() << "started a text file";
    } catch (const std::system_error& e) {
        if (e.code().value() == ERROR_BAD_EXE_FORMAT) {
            EXPECT_EQ(strict_utf16(e.what()), widen(python) + L": " + words);
        }
    }
}

TEST(WideText, WhatIsNoUtf8BecomesAReplacementCharacterAndTheRestIsKept) {
    struct Case {
        const char* name;
        std::string utf8;
        std::wstring wide;
    };
    const Case cases[] = {
        {"a lone continuation byte", "ok \x80 \xC3\xA9", L"ok \xFFFD \x00E9"},
        {"a cp1251 word", "\xD4\xE0\xE9\xEB end", L"\xFFFD\xFFFD\xFFFD\xFFFD end"},
        {"a sequence cut at the end", "tail \xE6\x97", L"tail \xFFFD"},
        {"a byte no UTF-8 has", "\xFF", L"\xFFFD"},
        {"valid text", "\xD0\xA4\xD0\xB0\xD0\xB9\xD0\xBB \xE6\x97\xA5",
         L"\x0424\x0430\x0439\x043B \x65E5"},
    };
    for (const Case& c : cases) {
        std::wstring wide;
        ASSERT_NO_THROW(wide = widen(c.utf8)) << c.name;
        // Windows may put one replacement for a whole invalid sequence or one per byte.
        std::wstring squeezed;
        for (wchar_t w : wide)
            if (!(w == 0xFFFD && !squeezed.empty() && squeezed.back() == 0xFFFD))
                squeezed += w;
        std::wstring expected;
        for (wchar_t w : c.wide)
            if (!(w == 0xFFFD && !expected.empty() && expected.back() == 0xFFFD))
                expected += w;
        EXPECT_EQ(squeezed, expected) << c.name;
    }
    std::string utf8;
    ASSERT_NO_THROW(utf8 = narrow(std::wstring(L"a\xD800"
                                               L"b \xDC00")));
    EXPECT_EQ(utf8, "a\xEF\xBF\xBD"
                    "b \xEF\xBF\xBD");
    EXPECT_EQ(narrow(L"\xD83D\xDE00"), "\xF0\x9F\x98\x80") << "a pair stays one character";
}

// What a failed start-up shows: a what() holding bytes that are no UTF-8 (a library's message in
// the ANSI code page) still makes a readable box, with everything that could be read.
TEST(WideText, TheStartupFailureBoxReadsWhateverTheMessageHolds) {
    std::wstring text;
    ASSERT_NO_THROW(text = startup_failure_text("Tk_Init failed: \xCD\xE5 \xED\xE0\xE9\xE4\xE5\xED"
                                                " (C:\\\xC3\xA9t\xC3\xA9)"));
    EXPECT_TRUE(text.starts_with(L"Tk_Init failed: \xFFFD")) << narrow(text);
    EXPECT_TRUE(text.ends_with(L" (C:\\\x00E9t\x00E9)")) << narrow(text);
    EXPECT_EQ(startup_failure_text("\xE6\x97\xA5\xE6\x9C\xAC"), L"\x65E5\x672C");
    EXPECT_EQ(startup_failure_text(""), L"unknown error");
}
