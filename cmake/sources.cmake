# Which source is which, read by the program's build, the Windows build of the tests and the
# fuzzers, so that no second list is kept by hand. The tree says it: platform/ and the core/
# folder of app/, build/ and signing/ know nothing of Tcl/Tk; tk/, widgets/ and the files
# directly in app/, build/ and signing/ (the window, the pages and CompilerApp's operations)
# are the UI.
#
#   VANTREL_CORE_SOURCES         the Tk-free core without third-party libraries: the platform
#                                layer, the lookups, the build command, milestones and run, the
#                                signing runs
#   VANTREL_CORE_PIXMAN_SOURCES  the image resampler (pixman is loaded at the first resample
#                                outside Windows)
#   VANTREL_CERTIFICATE_SOURCES  the self-signed certificate (libcrypto)
#   VANTREL_CERTIFICATE_MODULE_SOURCES  the module vantrel-certificate around it, which the
#                                program loads at the first self-signed run, so that libcrypto
#                                is not mapped before
#   VANTREL_UI_SOURCES           everything that talks to Tcl/Tk
#
# Platform files ending in _posix or _win32 are in the lists for both systems; pick one with
# vantrel_for_system. A file in src/ that is in no list (or in two) stops the configuration.
# cmake/check_core_includes.cmake (a test) checks that no core file includes Tcl/Tk or a UI header.

set(_src ${CMAKE_CURRENT_LIST_DIR}/../src)
get_filename_component(_src ${_src} ABSOLUTE)
set(VANTREL_SOURCE_ROOT ${_src})
# A new file must reconfigure the build; scripts (cmake -P) only read the lists.
if(CMAKE_SCRIPT_MODE_FILE)
  set(_rescan)
else()
  set(_rescan CONFIGURE_DEPENDS)
endif()

set(VANTREL_CORE_PIXMAN_SOURCES
  ${_src}/app/core/pixman_library_posix.cpp
  ${_src}/app/core/pixman_library_win32.cpp
  ${_src}/app/core/resample.cpp)
set(VANTREL_CERTIFICATE_SOURCES
  ${_src}/signing/core/crypto_init.cpp
  ${_src}/signing/core/self_signed_certificate.cpp)
set(VANTREL_CERTIFICATE_MODULE_SOURCES
  ${_src}/signing/core/certificate_module.cpp)
file(GLOB VANTREL_CORE_SOURCES ${_rescan} ${_src}/platform/*.cpp ${_src}/*/core/*.cpp)
list(REMOVE_ITEM VANTREL_CORE_SOURCES ${VANTREL_CORE_PIXMAN_SOURCES}
     ${VANTREL_CERTIFICATE_SOURCES} ${VANTREL_CERTIFICATE_MODULE_SOURCES})
# Every header in a core folder is core.
file(GLOB VANTREL_CORE_HEADERS ${_rescan} ${_src}/platform/*.hpp ${_src}/*/core/*.hpp)

file(GLOB VANTREL_UI_SOURCES ${_rescan} ${_src}/tk/*.cpp ${_src}/widgets/*.cpp ${_src}/app/*.cpp
     ${_src}/build/*.cpp ${_src}/signing/*.cpp)

# Every source in exactly one list: a new file must say which side it is on.
file(GLOB_RECURSE _all ${_rescan} ${_src}/*.cpp)
list(REMOVE_ITEM _all ${_src}/main.cpp)
set(_listed ${VANTREL_CORE_SOURCES} ${VANTREL_CORE_PIXMAN_SOURCES} ${VANTREL_CERTIFICATE_SOURCES}
            ${VANTREL_CERTIFICATE_MODULE_SOURCES} ${VANTREL_UI_SOURCES})
foreach(_file ${_all})
  list(FIND _listed ${_file} _at)
  if(_at EQUAL -1)
    message(FATAL_ERROR "${_file} is in none of cmake/sources.cmake's lists")
  endif()
  list(REMOVE_AT _listed ${_at})
  list(FIND _listed ${_file} _again)
  if(NOT _again EQUAL -1)
    message(FATAL_ERROR "${_file} is in two of cmake/sources.cmake's lists")
  endif()
endforeach()
if(_listed)
  message(FATAL_ERROR "cmake/sources.cmake lists files that do not exist: ${_listed}")
endif()

# Keeps the files of `list_var` that belong on WIN32 (when `windows` is true) or POSIX.
function(vantrel_for_system list_var windows)
  set(_files ${${list_var}})
  if(windows)
    list(FILTER _files EXCLUDE REGEX "_posix\\.cpp$")
  else()
    list(FILTER _files EXCLUDE REGEX "_win32\\.cpp$")
  endif()
  set(${list_var} ${_files} PARENT_SCOPE)
endfunction()
