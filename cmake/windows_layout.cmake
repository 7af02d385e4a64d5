# The Windows program's folder, ${CMAKE_BINARY_DIR}/win: everything vantrel.exe needs, so the
# folder runs from anywhere (a zip unpacked, an installer's target).
#
#   win/vantrel.exe                  no console, icon and version in its resources
#   win/vantrel-certificate.dll      the certificate module, loaded at the first self-signed run
#   win/tcl86.dll tk86.dll zlib1.dll libcrypto-3-x64.dll
#   win/lib/tcl8.6 win/lib/tk8.6     Tcl's and Tk's scripts, found relative to the program
#   win/*.png win/appicon.ico        the images

set(VANTREL_ICON ${PROJECT_SOURCE_DIR}/resources/appicon.ico)
configure_file(${PROJECT_SOURCE_DIR}/packaging/windows/vantrel.rc.in
               ${CMAKE_BINARY_DIR}/vantrel.rc @ONLY)
target_sources(vantrel PRIVATE ${CMAKE_BINARY_DIR}/vantrel.rc)
target_link_options(vantrel PRIVATE -mwindows)
# The module carries its own C++ runtime, as the program does: no compiler DLL beside them.
target_link_options(vantrel_certificate PRIVATE -static -static-libgcc -static-libstdc++)

set(VANTREL_WIN_DIR ${CMAKE_BINARY_DIR}/win)
add_custom_target(vantrel_win_folder ALL
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VANTREL_WIN_DIR}/lib
  COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:vantrel>
          $<TARGET_FILE:vantrel_certificate> ${VANTREL_WINDOWS_DLLS} ${RESOURCE_FILES}
          ${VANTREL_WIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTREL_WINDOWS_TCL_LIBRARY}
          ${VANTREL_WIN_DIR}/lib/tcl8.6
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${VANTREL_WINDOWS_TK_LIBRARY}
          ${VANTREL_WIN_DIR}/lib/tk8.6
  DEPENDS vantrel vantrel_certificate
  VERBATIM)
