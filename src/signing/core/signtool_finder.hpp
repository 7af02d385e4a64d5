#pragma once
// Finding signtool.exe in the Windows SDK folders, or on the executable search path.

#include <string>
#include <vector>

namespace vantrel::signing {

/// "x64" for a 64-bit process, else "x86".
const char* architecture_tag(bool is_64bit);

/// Walks each of `sdk_roots` that is a directory, in order, depth first: a folder's files
/// first, then each subfolder's whole tree in the order the file system lists them. Symbolic
/// links (and on Windows every reparse point, junctions included) are not entered; folders that
/// cannot be read are skipped silently. Each folder holding a file named exactly
/// "signtool.exe" is a candidate, scored 1 when architecture_tag(is_64bit) occurs in the
/// lower-cased (ASCII) path below its root. Returns the first candidate of the highest score
/// in walk order, or "" when there is none.
std::string find_signtool_in_sdk(const std::vector<std::string>& sdk_roots, bool is_64bit);

/// find_signtool_in_sdk, else "signtool" looked up on this process's search path (with
/// PATHEXT's extensions on Windows); "" when neither finds one. Reads only.
std::string find_signtool(const std::vector<std::string>& sdk_roots, bool is_64bit);

} // namespace vantrel::signing
