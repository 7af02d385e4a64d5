// ctest-environment: LC_ALL=ru_RU.UTF-8
// Windows' error texts in Russian (ANSI code page 1251) reach the log and the message box of a
// failed start-up as the UTF-8 of what Windows says.

#include "error_text_support.hpp"

TEST(ErrorTextCp1251, WindowsWordsComeAsUtf8) {
    vantrel::testing_windows::expect_windows_words_in_utf8(1251);
}
