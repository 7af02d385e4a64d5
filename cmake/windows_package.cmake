# The Windows download (make package-windows) built from the program of windows_program.cmake
# and used under wine on the test display. Included by windows_tests.cmake; label windows.
#
#   windows.package_build  makes vantrel-<version>-win64.zip and the installer from out/windows
#   windows.zip            unpacks the zip into a folder with a blank and an "é" and starts the
#                          program (tests/windows/zip_test.sh)
#   windows.installer      installs silently per user, per machine and with /D=, checks the
#                          shortcut, the uninstall entry and the version resources, starts the
#                          installed program and uninstalls (tests/windows/installer_test.sh)
#   windows.installer_in_use  installs, starts the installed program and uninstalls and
#                          installs over it, silently and driven with xdotool: refused with
#                          exit code 3 and nothing changed; after closing it, all removed; a
#                          file held open keeps the entry (exit code 4)
#                          (tests/windows/installer_in_use_test.sh)
#   windows.installer_elevation  a copy of the installer script that counts a run as elevated
#                          only when it started itself with "runas": per user no such run;
#                          for everyone the installer and the uninstaller start themselves
#                          again elevated and pass the exit code on
#                          (tests/windows/installer_elevation_test.sh)
#
# The version they expect is this project's PROJECT_VERSION, the one the .deb carries.

add_test(NAME windows.package_build
         COMMAND ${CMAKE_COMMAND} --build ${VANTREL_WINDOWS_PROGRAM_DIR} --target package_windows)
set_tests_properties(windows.package_build PROPERTIES
  LABELS windows FIXTURES_REQUIRED windows_program FIXTURES_SETUP windows_package TIMEOUT 900)

# Prefixes of their own: each test ends its wineserver. No winemenubuilder: a shortcut made in
# the prefix must not become a menu entry of the machine running the tests.
set(_package_wine_environment
    WINEDEBUG=-all "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=" LANG=C.UTF-8 LC_ALL=)

add_test(NAME windows.zip
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/zip_test.sh ${CMAKE_BINARY_DIR}
                 ${VANTREL_WINDOWS_PROGRAM_DIR}/win ${PROJECT_VERSION} ${VANTREL_WINE}
                 ${VANTREL_WINESERVER} ${PROJECT_SOURCE_DIR}
         WORKING_DIRECTORY ${VANTREL_WINDOWS_PROGRAM_DIR})
set_tests_properties(windows.zip PROPERTIES
  LABELS windows FIXTURES_REQUIRED "windows_program;windows_package" RESOURCE_LOCK display
  TIMEOUT 600
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-zip;${_package_wine_environment}")

add_test(NAME windows.installer
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/installer_test.sh
                 ${CMAKE_BINARY_DIR}/vantrel-${PROJECT_VERSION}-win64-setup.exe
                 ${VANTREL_WINDOWS_PROGRAM_DIR}/win ${PROJECT_VERSION} ${VANTREL_WINE}
                 ${VANTREL_WINESERVER} ${VANTREL_WINDOWS_BINARY_DIR} ${PROJECT_SOURCE_DIR}
         WORKING_DIRECTORY ${VANTREL_WINDOWS_PROGRAM_DIR})
set_tests_properties(windows.installer PROPERTIES
  LABELS windows FIXTURES_REQUIRED "windows_program;windows_package;windows_build"
  RESOURCE_LOCK display
  TIMEOUT 900
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-installer;${_package_wine_environment}")

# Its own prefix: it starts the installed program and ends its wineserver.
add_test(NAME windows.installer_in_use
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/installer_in_use_test.sh
                 ${CMAKE_BINARY_DIR}/vantrel-${PROJECT_VERSION}-win64-setup.exe
                 ${PROJECT_VERSION} ${VANTREL_WINE} ${VANTREL_WINESERVER}
                 ${VANTREL_WINDOWS_BINARY_DIR} ${PROJECT_SOURCE_DIR}
         WORKING_DIRECTORY ${VANTREL_WINDOWS_PROGRAM_DIR})
set_tests_properties(windows.installer_in_use PROPERTIES
  LABELS windows FIXTURES_REQUIRED "windows_program;windows_package;windows_build"
  RESOURCE_LOCK display
  TIMEOUT 900
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-installer-in-use;${_package_wine_environment}")

# No display and no program build: a small installer made from the script by the test itself.
find_program(VANTREL_TEST_MAKENSIS makensis)
find_program(VANTREL_TEST_CONVERT convert)
add_test(NAME windows.installer_elevation
         COMMAND bash ${PROJECT_SOURCE_DIR}/tests/windows/installer_elevation_test.sh
                 ${PROJECT_SOURCE_DIR} ${VANTREL_WINE} ${VANTREL_WINESERVER}
                 ${VANTREL_TEST_MAKENSIS} ${VANTREL_TEST_CONVERT}
         WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
set_tests_properties(windows.installer_elevation PROPERTIES
  LABELS windows TIMEOUT 600
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix-installer-elevation;${_package_wine_environment};DISPLAY=")
