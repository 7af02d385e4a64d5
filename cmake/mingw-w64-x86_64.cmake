# Cross-compiling for 64-bit Windows with Debian's mingw-w64, the POSIX-threads flavour
# (std::thread needs it). Everything is linked statically, so the executables run under wine
# (or on Windows) without the compiler's DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(MINGW_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# No folder of this machine goes into a binary: __FILE__ (assert, OpenSSL's allocation macros)
# and the debug information name sources relative to the source and build folders, and the
# dependencies' headers relative to their cache (VANTREL_WINDOWS_DEPS, mapped in
# windows_deps.cmake). A debugger finds the sources again with `directory <clone>`.
# (set, not appended: CMake reads this file more than once.)
foreach(_lang C CXX)
  set(CMAKE_${_lang}_FLAGS_INIT
      "-ffile-prefix-map=${CMAKE_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}/=")
endforeach()
