# The whole program built for Windows (out/windows, as `make windows` does) and started under
# wine on the test display. Included by windows_tests.cmake; every test has the label windows.
#
#   windows.program_build  cross-builds the dependencies once (scripts/windows-deps, cached
#                          outside the clone) and then vantrel.exe with its win/ folder
#   windows.program        starts win/vantrel.exe from a folder with a blank and an "é" in
#                          its path: the window maps with its title, logo and icon; a script
#                          dropped from an X program is built with a stand-in python.exe
#                          and signed in both modes with a stand-in signtool.exe found in
#                          the SDK folder; each page's first drawing equals its later one;
#                          a folder and a file dragged onto the data list are bundled; DPI
#                          awareness comes before the first window; closing the window mid-run
#                          ends the program and leaves no .pfx (tests/windows/program_test.sh);
#                          screenshots go to program-test-shots/
#   windows.manifest       the manifest embedded in vantrel.exe, as Windows reads it
#   windows.openssl_config an openssl.cnf naming a provider DLL, planted where OpenSSL would
#                          look and named by OPENSSL_CONF, is not read by a self-signed run
#                          with the program's certificate module and libcrypto
#                          (tests/windows/openssl_config_test.sh)
#   windows.own_files      the program, unpacked beside planted scripts, modules, encodings,
#                          pictures and a certificate module, used as a person does with every
#                          file it opens recorded: none of the planted files is used, nothing
#                          outside its folder is read, nothing it asks for is missing from win/
#                          (tests/windows/own_files_test.sh); screenshots go to own-files-shots/

execute_process(COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/windows-deps --print-dir
                OUTPUT_VARIABLE VANTREL_WINDOWS_DEPS_DIR OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "scripts/windows-deps --print-dir failed")
endif()

set(VANTREL_WINDOWS_PROGRAM_DIR ${CMAKE_BINARY_DIR}/windows)
ExternalProject_Add(vantrel_windows_program
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${VANTREL_WINDOWS_PROGRAM_DIR}
  PREFIX ${CMAKE_BINARY_DIR}/windows-project
  CMAKE_ARGS
    -DCMAKE_TOOLCHAIN_FILE=${PROJECT_SOURCE_DIR}/cmake/mingw-w64-x86_64.cmake
    -DCMAKE_BUILD_TYPE=Release
    -DVANTREL_WINDOWS_DEPS=${VANTREL_WINDOWS_DEPS_DIR}
    -DVANTREL_WERROR=${VANTREL_WERROR}
    -DVANTREL_PACKAGE_DIR=${CMAKE_BINARY_DIR}
    -DVANTREL_SIGNED_EXE=
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  # Built by its test, after the dependencies: a plain `cmake --build` of the Linux program
  # must not wait for a cold cross build of Tcl/Tk.
  EXCLUDE_FROM_ALL ON)

add_test(NAME windows.program_build
         COMMAND sh -c "bash '${PROJECT_SOURCE_DIR}/scripts/windows-deps' >/dev/null && \
'${CMAKE_COMMAND}' --build '${CMAKE_BINARY_DIR}' --target vantrel_windows_program \
--parallel ${_jobs}")
set_tests_properties(windows.program_build PROPERTIES
  LABELS windows FIXTURES_SETUP windows_program TIMEOUT 5400)

# A prefix of its own: the test ends its wineserver, which must not stop the other suites.
add_test(NAME windows.program
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/program_test.sh
                 ${VANTREL_WINDOWS_PROGRAM_DIR}/win ${VANTREL_WINE} ${VANTREL_WINESERVER}
                 ${VANTREL_WINDOWS_BINARY_DIR}/fake_python.exe
                 ${VANTREL_WINDOWS_BINARY_DIR}/fake_signtool.exe ${PROJECT_SOURCE_DIR}
                 $<TARGET_FILE:wm_close> ${CMAKE_BINARY_DIR}/program-test-shots
         WORKING_DIRECTORY ${VANTREL_WINDOWS_PROGRAM_DIR})
set_tests_properties(windows.program PROPERTIES
  LABELS windows FIXTURES_REQUIRED "windows_program;windows_build" RESOURCE_LOCK display
  TIMEOUT 600
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-program;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;LANG=C.UTF-8;LC_ALL=")

# What Windows reads from vantrel.exe's manifest (tests/windows/manifest_test.sh): no display.
add_test(NAME windows.manifest
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/manifest_test.sh ${VANTREL_WINE}
                 ${VANTREL_WINDOWS_BINARY_DIR}/manifest_info.exe
                 ${VANTREL_WINDOWS_PROGRAM_DIR}/win/vantrel.exe)
set_tests_properties(windows.manifest PROPERTIES
  LABELS windows FIXTURES_REQUIRED "windows_program;windows_build;windows_prefix" TIMEOUT 120
  ENVIRONMENT "${_wine_environment}")

# No OpenSSL configuration reaches a self-signed run (tests/windows/openssl_config_test.sh): it
# plants files in drive C: of the shared prefix and removes them when it ends.
add_test(NAME windows.openssl_config
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/openssl_config_test.sh ${VANTREL_WINE}
                 ${VANTREL_WINDOWS_BINARY_DIR}/certificate_probe.exe
                 ${VANTREL_WINDOWS_PROGRAM_DIR}/win
                 ${VANTREL_WINDOWS_BINARY_DIR}/provider/provider_marker.dll
                 ${VANTREL_WINDOWS_BINARY_DIR}/fake_signtool.exe ${VANTREL_WINDOWS_DEPS_DIR})
set_tests_properties(windows.openssl_config PROPERTIES
  LABELS windows FIXTURES_REQUIRED "windows_program;windows_build;windows_prefix" TIMEOUT 300
  ENVIRONMENT "${_wine_environment}")

# A prefix of its own, as windows.program: the test ends its wineserver.
add_test(NAME windows.own_files
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/own_files_test.sh
                 ${VANTREL_WINDOWS_PROGRAM_DIR}/win ${VANTREL_WINE} ${VANTREL_WINESERVER}
                 ${VANTREL_WINDOWS_BINARY_DIR}/fake_python.exe
                 ${VANTREL_WINDOWS_BINARY_DIR}/fake_signtool.exe ${PROJECT_SOURCE_DIR}
                 ${CMAKE_BINARY_DIR}/own-files-shots
         WORKING_DIRECTORY ${VANTREL_WINDOWS_PROGRAM_DIR})
set_tests_properties(windows.own_files PROPERTIES
  LABELS windows FIXTURES_REQUIRED "windows_program;windows_build" RESOURCE_LOCK display
  TIMEOUT 600
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-own-files;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;LANG=C.UTF-8;LC_ALL=")
