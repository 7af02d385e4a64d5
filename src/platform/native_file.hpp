#pragma once
// The owner of an open file as this system names it: a descriptor on POSIX, a HANDLE on
// Windows. The one place that chooses, so that a class holding a file needs no #ifdef.

#ifdef _WIN32
#include "platform/win_handle.hpp"
#else
#include "platform/unique_fd.hpp"
#endif

namespace vantrel::platform {

#ifdef _WIN32
using NativeFile = UniqueWinHandle;
#else
using NativeFile = UniqueFd;
#endif

} // namespace vantrel::platform
