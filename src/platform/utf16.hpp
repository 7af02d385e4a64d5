#pragma once
// UTF-8 <-> UTF-16, for calling the wide Win32 API with our UTF-8 strings. Windows only.

#include <string>
#include <string_view>

namespace vantrel::platform {

/// UTF-8 to UTF-16; what is no UTF-8 becomes U+FFFD and the rest is kept. Throws nothing but
/// std::bad_alloc, so that it may serve on the way out of a failure.
std::wstring widen(std::string_view utf8);
/// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. Throws nothing but std::bad_alloc.
std::string narrow(std::wstring_view utf16);

} // namespace vantrel::platform
