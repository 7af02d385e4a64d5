# Fails when a core file (cmake/sources.cmake) includes Tcl/Tk or a header that is not core:
# the core builds for Windows and the fuzzers without the window, and stays testable without a
# display. Run as `cmake -P cmake/check_core_includes.cmake` (a test of `make test`).

cmake_minimum_required(VERSION 3.22)
include(${CMAKE_CURRENT_LIST_DIR}/sources.cmake)

# The core's headers: every header in platform/ and in a core/ folder.
set(_core_headers ${VANTREL_CORE_HEADERS})
set(_core_files ${VANTREL_CORE_SOURCES} ${VANTREL_CORE_PIXMAN_SOURCES}
                ${VANTREL_CERTIFICATE_SOURCES} ${VANTREL_CERTIFICATE_MODULE_SOURCES})
list(REMOVE_DUPLICATES _core_headers)
list(APPEND _core_files ${_core_headers})

# libcrypto only in the certificate code: the program loads it as a module when it is needed.
set(_certificate_files ${VANTREL_CERTIFICATE_SOURCES} ${VANTREL_CERTIFICATE_MODULE_SOURCES})
foreach(_source ${_certificate_files})
  string(REGEX REPLACE "\\.cpp$" ".hpp" _header ${_source})
  list(APPEND _certificate_files ${_header})
endforeach()

set(_faults)
foreach(_file ${_core_files})
  file(RELATIVE_PATH _name ${VANTREL_SOURCE_ROOT} ${_file})
  file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  foreach(_line ${_includes})
    if(_line MATCHES "[<\"](tcl|tk|tkDecls|tkPlatDecls|tclDecls|tkInt|tclInt)\\.h[>\"]")
      list(APPEND _faults "${_name}: ${_line} (the core knows nothing of Tcl/Tk)")
    elseif(_line MATCHES "[<\"]openssl/" AND NOT _file IN_LIST _certificate_files)
      list(APPEND _faults "${_name}: ${_line} (libcrypto belongs to the certificate module)")
    elseif(_line MATCHES "\"([^\"]+)\"")
      set(_included ${VANTREL_SOURCE_ROOT}/${CMAKE_MATCH_1})
      if(NOT _included IN_LIST _core_headers)
        list(APPEND _faults "${_name}: ${_line} (not a core header)")
      endif()
    endif()
  endforeach()
endforeach()

if(_faults)
  list(JOIN _faults "\n  " _text)
  message(FATAL_ERROR "core files that reach beyond the core:\n  ${_text}")
endif()
list(LENGTH _core_files _count)
message(STATUS "${_count} core files include only core headers")
