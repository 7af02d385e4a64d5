# Which source is which, read by the program's build, the Windows build of the tests and the
# fuzzers, so that no second list is kept by hand.
#
#   VANTREL_CORE_SOURCES         no Tcl/Tk and no third-party library: the platform layer, the
#                                lookups, the build command, milestones and run, the signing run
#   VANTREL_CORE_PIXMAN_SOURCES  the image resampler (pixman, loaded at the first resample
#                                outside Windows)
#   VANTREL_CERTIFICATE_SOURCES  the self-signed certificate (libcrypto), which the program
#   VANTREL_CERTIFICATE_MODULE_SOURCES  loads as the module vantrel-certificate at the first
#                                self-signed run: libcrypto is not mapped before
#   VANTREL_UI_SOURCES           everything that talks to Tcl/Tk: the tk layer, the widgets, the
#                                window, the pages and CompilerApp's operations on them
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

file(GLOB _platform ${_rescan} ${_src}/platform/*.cpp)
set(VANTREL_CORE_SOURCES
  ${_platform}
  ${_src}/app/host_config.cpp
  ${_src}/app/resource_dir.cpp
  ${_src}/build/build_command.cpp
  ${_src}/build/build_run.cpp
  ${_src}/build/icon_types.cpp
  ${_src}/build/milestones.cpp
  ${_src}/build/python_finder.cpp
  ${_src}/signing/certificate_loader.cpp
  ${_src}/signing/self_signed_run.cpp
  ${_src}/signing/signing_run.cpp
  ${_src}/signing/signtool_finder.cpp)
# Header-only core headers outside platform/ (every platform header is core).
set(VANTREL_CORE_HEADERS
  ${_src}/build/build_request.hpp
  ${_src}/signing/certificate_module_api.hpp
  ${_src}/signing/signing_request.hpp)
set(VANTREL_CORE_PIXMAN_SOURCES
  ${_src}/app/pixman_library_posix.cpp
  ${_src}/app/pixman_library_win32.cpp
  ${_src}/app/resample.cpp)
set(VANTREL_CERTIFICATE_SOURCES
  ${_src}/signing/self_signed_certificate.cpp)
set(VANTREL_CERTIFICATE_MODULE_SOURCES
  ${_src}/signing/certificate_module.cpp)

file(GLOB _tk ${_rescan} ${_src}/tk/*.cpp)
file(GLOB _widgets ${_rescan} ${_src}/widgets/*.cpp)
set(VANTREL_UI_SOURCES
  ${_tk}
  ${_widgets}
  ${_src}/app/compiler_app.cpp
  ${_src}/app/exclusive_worker.cpp
  ${_src}/app/photo_image.cpp
  ${_src}/app/png_decode.cpp
  ${_src}/app/startup.cpp
  ${_src}/app/ui_queue.cpp
  ${_src}/build/build_page.cpp
  ${_src}/build/compile_run.cpp
  ${_src}/build/icon_data_inputs.cpp
  ${_src}/signing/seal_page.cpp
  ${_src}/signing/seal_run.cpp)

# Every source in exactly one list: a new file must say which side it is on.
file(GLOB _all ${_rescan} ${_src}/*/*.cpp)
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
