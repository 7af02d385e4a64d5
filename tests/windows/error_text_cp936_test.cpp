// ctest-environment: LC_ALL=zh_CN.UTF-8
// Windows' error texts in Chinese (ANSI code page 936, two bytes a character) reach the log and
// the message box of a failed start-up as the UTF-8 of what Windows says.

#include "error_text_support.hpp"

TEST(ErrorTextCp936, WindowsWordsComeAsUtf8) {
    vantrel::testing_windows::expect_windows_words_in_utf8(936);
}
