#pragma once
// The DLL names a Windows executable or DLL imports, read from its PE file's import table.

#include <string>
#include <string_view>
#include <vector>

namespace vantrel::platform {

/// The names in the import directory of the PE image `file` (a whole .exe or .dll file's
/// bytes), in table order, as written (no case folding). Delay-loaded DLLs are not in it: the
/// loader does not need them to load the image. Empty when `file` is no PE image or its import
/// table cannot be read (a name of MAX_PATH bytes or more is unreadable); never reads outside
/// `file`, and the work is bounded whatever `file` holds (at most 4,096 names, 2^20 section
/// headers looked through).
std::vector<std::string> pe_imported_dlls(std::string_view file);

} // namespace vantrel::platform
