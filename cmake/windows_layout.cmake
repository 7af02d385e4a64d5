# The Windows program's folder, ${CMAKE_BINARY_DIR}/win: everything vantrel.exe needs, so the
# folder runs from anywhere (a zip unpacked, an installer's target).
#
#   win/vantrel.exe                  no console; icon, manifest and version in its resources
#   win/vantrel-certificate.dll      the certificate module, loaded at the first self-signed run
#   win/tcl86.dll tk86.dll zlib1.dll libcrypto-3-x64.dll
#   win/lib/tcl8.6 win/lib/tk8.6     Tcl's and Tk's scripts, found relative to the program, and
#   win/lib/tcl8 win/lib/reg1.3      the msgcat module and the registry package Tk's msgcat needs:
#                                    only what the program opens (windows_script_libraries.cmake)
#   win/*.png win/appicon.ico        the images

set(VANTREL_ICON ${PROJECT_SOURCE_DIR}/resources/appicon.ico)
# Windows version resources hold four numbers; the project's version (the .deb's) may have two.
set(VANTREL_VERSION_QUAD)
foreach(part MAJOR MINOR PATCH TWEAK)
  if("${PROJECT_VERSION_${part}}" STREQUAL "")
    list(APPEND VANTREL_VERSION_QUAD 0)
  else()
    list(APPEND VANTREL_VERSION_QUAD ${PROJECT_VERSION_${part}})
  endif()
endforeach()
string(JOIN "," VANTREL_VERSION_COMMAS ${VANTREL_VERSION_QUAD})
string(JOIN "." VANTREL_VERSION_QUAD ${VANTREL_VERSION_QUAD})
set(VANTREL_MANIFEST ${CMAKE_BINARY_DIR}/vantrel.manifest)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vantrel.manifest.in ${VANTREL_MANIFEST}
               @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vantrel.rc.in
               ${CMAKE_BINARY_DIR}/vantrel.rc @ONLY)
target_sources(vantrel PRIVATE ${CMAKE_BINARY_DIR}/vantrel.rc)
# windres reads the files the script names; CMake does not see them.
set_source_files_properties(${CMAKE_BINARY_DIR}/vantrel.rc PROPERTIES
  OBJECT_DEPENDS "${VANTREL_MANIFEST};${VANTREL_ICON}")
target_link_options(vantrel PRIVATE -mwindows)
# The module carries its own C++ runtime, as the program does: no compiler DLL beside them.
target_link_options(vantrel_certificate PRIVATE -static -static-libgcc -static-libstdc++)

set(VANTREL_WIN_DIR ${CMAKE_BINARY_DIR}/win)
add_custom_target(vantrel_win_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_WIN_DIR}/lib
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:vantrel>
          $<TARGET_FILE:vantrel_certificate> ${VANTREL_WINDOWS_DLLS} ${RESOURCE_FILES}
          ${VANTREL_WIN_DIR}
  # ---- lib/: the Tcl and Tk library files the program opens, and nothing else
  COMMAND ${CMAKE_COMMAND} -DDEPS_LIB=${VANTREL_WINDOWS_LIBRARIES} -DDEST=${VANTREL_WIN_DIR}/lib
          -P ${PROJECT_SOURCE_DIR}/cmake/windows_script_libraries.cmake
  # ---- end of lib/
  DEPENDS vantrel vantrel_certificate
  VERBATIM)

# The Windows download (make package-windows): vantrel-<version>-win64.zip of the win/ folder
# and the NSIS installer vantrel-<version>-win64-setup.exe, both in VANTREL_PACKAGE_DIR.
find_program(VANTREL_MAKENSIS makensis)
find_program(VANTREL_CONVERT convert)
set(VANTREL_PACKAGE_DIR ${CMAKE_BINARY_DIR} CACHE PATH
    "Where package_windows puts the zip and the installer")
set(VANTREL_SIGNED_EXE "" CACHE FILEPATH
    "A signed copy of win/vantrel.exe for package_windows to ship instead (README: Installing)")
add_custom_target(package_windows
  COMMAND ${CMAKE_COMMAND} -DWIN_DIR=${VANTREL_WIN_DIR} -DOUT_DIR=${VANTREL_PACKAGE_DIR}
          -DWORK_DIR=${CMAKE_BINARY_DIR}/package -DVERSION=${PROJECT_VERSION}
          -DVERSION_QUAD=${VANTREL_VERSION_QUAD} -DMAKENSIS=${VANTREL_MAKENSIS}
          -DNSI=${PROJECT_SOURCE_DIR}/packaging/windows/vantrel.nsi -DICON=${VANTREL_ICON}
          -DLOGO=${PROJECT_SOURCE_DIR}/resources/vantreltransparent.png
          -DCONVERT=${VANTREL_CONVERT}
          -P ${PROJECT_SOURCE_DIR}/packaging/windows/package.cmake
  DEPENDS vantrel_win_folder
  VERBATIM)
