# Tcl/Tk, pixman and libcrypto built for Windows by scripts/windows-deps, as the targets the
# program links on Linux: PkgConfig::TK, PkgConfig::PIXMAN and OpenSSL::Crypto.

set(VANTREL_WINDOWS_DEPS "" CACHE PATH "The folder scripts/windows-deps prints")
if(NOT EXISTS ${VANTREL_WINDOWS_DEPS}/include/tk.h)
  message(FATAL_ERROR "VANTREL_WINDOWS_DEPS (${VANTREL_WINDOWS_DEPS}) holds no Windows build of "
                      "Tcl/Tk: run scripts/windows-deps and pass the folder it prints")
endif()
set(_deps ${VANTREL_WINDOWS_DEPS})

add_library(PkgConfig::TK INTERFACE IMPORTED)
target_include_directories(PkgConfig::TK INTERFACE ${_deps}/include)
target_link_libraries(PkgConfig::TK INTERFACE ${_deps}/lib/libtk86.dll.a ${_deps}/lib/libtcl86.dll.a)

add_library(PkgConfig::PIXMAN INTERFACE IMPORTED)
target_include_directories(PkgConfig::PIXMAN INTERFACE ${_deps}/include/pixman-1)
target_link_libraries(PkgConfig::PIXMAN INTERFACE ${_deps}/lib/libpixman-1.a)

add_library(OpenSSL::Crypto INTERFACE IMPORTED)
target_include_directories(OpenSSL::Crypto INTERFACE ${_deps}/include)
target_link_libraries(OpenSSL::Crypto INTERFACE ${_deps}/lib/libcrypto.dll.a)

# What the program's folder needs beside vantrel.exe (see the win/ layout in CMakeLists.txt).
set(VANTREL_WINDOWS_DLLS ${_deps}/bin/tcl86.dll ${_deps}/bin/tk86.dll ${_deps}/bin/zlib1.dll
                         ${_deps}/bin/libcrypto-3-x64.dll)
# Tcl's and Tk's script libraries, modules and packages, which win/lib takes a part of.
set(VANTREL_WINDOWS_LIBRARIES ${_deps}/lib)
