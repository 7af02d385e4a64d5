# The Windows half of the tests: the platform layer and its tests cross-compiled with mingw-w64
# in a build of their own (tests/windows, in ${CMAKE_BINARY_DIR}/win) and run under wine.
# Every test here has the label `windows`: `ctest -L windows` runs them, builds included.
#
#   windows.build    builds the cross project (a no-op when the main build already did)
#   windows.prefix   creates the wine prefix in ${CMAKE_BINARY_DIR}/wineprefix, once
#   windows.<name>   the tests of tests/windows/<name>_test.cpp, by their suite names; a line
#                    "// ctest-environment: VAR=value" in that file adds to their environment

find_program(VANTREL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
# Debian 12 installs the 64-bit loader as /usr/lib/wine/wine64, others as wine64 on the PATH;
# `wine` (a wrapper on Debian, the loader elsewhere) is the fallback.
find_program(VANTREL_WINE NAMES wine64 wine HINTS /usr/lib/wine /usr/lib64/wine)
find_program(VANTREL_WINESERVER NAMES wineserver64 wineserver HINTS /usr/lib/wine /usr/lib64/wine)
set(VANTREL_GOOGLETEST_SOURCE_DIR /usr/src/googletest CACHE PATH
    "GoogleTest's sources, built for Windows (Debian package googletest)")

if(NOT VANTREL_MINGW_CXX OR NOT VANTREL_WINE OR NOT VANTREL_WINESERVER
   OR NOT EXISTS ${VANTREL_GOOGLETEST_SOURCE_DIR}/CMakeLists.txt)
  set(_missing "mingw-w64 (${VANTREL_MINGW_CXX}), wine (${VANTREL_WINE}, ${VANTREL_WINESERVER}) or "
               "GoogleTest's sources (${VANTREL_GOOGLETEST_SOURCE_DIR})")
  message(WARNING "The Windows tests need ${_missing}: run scripts/install-deps")
  # A failing test rather than none, so that a run without them cannot pass for complete.
  add_test(NAME windows.toolchain
           COMMAND sh -c "echo 'missing: ${_missing}; run scripts/install-deps' >&2; exit 1")
  set_tests_properties(windows.toolchain PROPERTIES LABELS windows)
  return()
endif()

include(ExternalProject)
set(VANTREL_WINDOWS_BINARY_DIR ${CMAKE_BINARY_DIR}/win)
# -O1: a third quicker to compile than -O2 (GoogleTest dominates), still warns about
# uninitialised use; asserts stay on.
ExternalProject_Add(vantrel_windows
  SOURCE_DIR ${PROJECT_SOURCE_DIR}/tests/windows
  BINARY_DIR ${VANTREL_WINDOWS_BINARY_DIR}
  PREFIX ${CMAKE_BINARY_DIR}/win-project
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=
    -DCMAKE_CXX_FLAGS=-O1
    -DCMAKE_C_FLAGS=-O1
    -DVANTREL_SOURCE_DIR=${PROJECT_SOURCE_DIR}
    -DVANTREL_WERROR=${VANTREL_WERROR}
    -DGOOGLETEST_SOURCE_DIR=${VANTREL_GOOGLETEST_SOURCE_DIR}
  # Its sources live in this tree: let its own build decide what is out of date.
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")

set(_wine_environment
    WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix
    WINEDEBUG=-all
    # No Mono or Gecko installer prompts while the prefix is made.
    WINEDLLOVERRIDES=mscoree,mshtml=
    LANG=C.UTF-8
    LC_ALL=
    DISPLAY=)

include(ProcessorCount)
ProcessorCount(_jobs)
if(_jobs EQUAL 0)
  set(_jobs 2)
endif()
add_test(NAME windows.build
         COMMAND ${CMAKE_COMMAND} --build ${CMAKE_BINARY_DIR} --target vantrel_windows
                 --parallel ${_jobs})
set_tests_properties(windows.build PROPERTIES
  LABELS windows FIXTURES_SETUP windows_build TIMEOUT 1800)

add_test(NAME windows.prefix
         COMMAND ${CMAKE_COMMAND} -DWINE=${VANTREL_WINE} -DWINESERVER=${VANTREL_WINESERVER}
                 -DLOG=${CMAKE_BINARY_DIR}/wineprefix.log
                 -P ${PROJECT_SOURCE_DIR}/cmake/windows_prefix.cmake)
set_tests_properties(windows.prefix PROPERTIES
  LABELS windows FIXTURES_SETUP windows_prefix ENVIRONMENT "${_wine_environment}" TIMEOUT 300)

file(GLOB _windows_test_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tests/windows/*_test.cpp)
set(_windows_suites_seen)
foreach(_source ${_windows_test_sources})
  # The suites are read from the file, so editing it must reconfigure.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_source})
  get_filename_component(_name ${_source} NAME_WE)
  string(REGEX REPLACE "_test$" "" _name ${_name})

  file(STRINGS ${_source} _lines REGEX "^TEST(_F|_P)?\\([A-Za-z0-9_]+,")
  set(_suites)
  foreach(_line ${_lines})
    string(REGEX REPLACE "^TEST(_F|_P)?\\(([A-Za-z0-9_]+),.*" "\\2" _suite "${_line}")
    list(APPEND _suites ${_suite})
  endforeach()
  list(REMOVE_DUPLICATES _suites)
  if(NOT _suites)
    continue()
  endif()
  foreach(_suite ${_suites})
    if(_suite IN_LIST _windows_suites_seen)
      message(WARNING "tests/windows: suite ${_suite} is in two files; each file's tests run "
                      "as one ctest test, so give each file its own suite names")
    endif()
  endforeach()
  list(APPEND _windows_suites_seen ${_suites})
  # Suite.* and, for parameterised suites, Prefix/Suite.*
  list(TRANSFORM _suites APPEND ".*" OUTPUT_VARIABLE _plain)
  list(TRANSFORM _suites PREPEND "*/" OUTPUT_VARIABLE _instantiated)
  list(TRANSFORM _instantiated APPEND ".*")
  string(JOIN ":" _filter ${_plain} ${_instantiated})

  set(_environment ${_wine_environment})
  file(STRINGS ${_source} _extra REGEX "^// ctest-environment: ")
  foreach(_line ${_extra})
    string(REGEX REPLACE "^// ctest-environment: *" "" _assignment "${_line}")
    list(APPEND _environment "${_assignment}") # later assignments win
  endforeach()

  add_test(NAME windows.${_name}
           COMMAND ${CMAKE_COMMAND} -DWINE=${VANTREL_WINE}
                   -DLOG=${VANTREL_WINDOWS_BINARY_DIR}/${_name}.log
                   -P ${PROJECT_SOURCE_DIR}/cmake/run_under_wine.cmake
                   ${VANTREL_WINDOWS_BINARY_DIR}/windows_tests.exe --gtest_filter=${_filter}
           WORKING_DIRECTORY ${VANTREL_WINDOWS_BINARY_DIR})
  set_tests_properties(windows.${_name} PROPERTIES
    LABELS windows
    FIXTURES_REQUIRED "windows_build;windows_prefix"
    ENVIRONMENT "${_environment}"
    TIMEOUT 300)
endforeach()

include(${PROJECT_SOURCE_DIR}/cmake/windows_program.cmake)
include(${PROJECT_SOURCE_DIR}/cmake/windows_package.cmake)
