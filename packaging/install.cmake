# What `cmake --install` lays out, and the Debian package CPack makes of it.
#
# The tree is relocatable: the program finds its images as <exe dir>/../share/vantrel, so no
# install prefix is compiled in and an unpacked .deb runs from wherever it lies.

include(GNUInstallDirs)

set(VANTREL_APP_ID io.github.vantrel.Vantrel)
set(VANTREL_PACKAGE_MAINTAINER "Vantrel developers <maintainers@vantrel.invalid>"
    CACHE STRING "The Maintainer of the Debian package: a name and an address")

set(VANTREL_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(VANTREL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/vantrel)

install(TARGETS vantrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Where the program looks for it: <bin>/../lib/vantrel (not the multiarch library folder).
install(TARGETS vantrel_certificate LIBRARY DESTINATION lib/vantrel)

# Named one by one: a stray file in resources/ (a drawing in progress) stays out of the package.
install(FILES
  ${PROJECT_SOURCE_DIR}/resources/appicon.ico
  ${PROJECT_SOURCE_DIR}/resources/appicon.png
  ${PROJECT_SOURCE_DIR}/resources/draganddrop.png
  ${PROJECT_SOURCE_DIR}/resources/vantreltransparent.png
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vantrel)

install(FILES ${VANTREL_PACKAGING_DIR}/${VANTREL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${VANTREL_PACKAGING_DIR}/${VANTREL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Menu icons: the sizes packaging/draw-icons draws from the 256 px source, and the source itself.
foreach(size 16 24 32 48 64 128)
  install(FILES ${VANTREL_PACKAGING_DIR}/icons/${size}x${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME ${VANTREL_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/appicon.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps
        RENAME ${VANTREL_APP_ID}.png)

# Debian keeps manual pages and changelogs compressed, with no name or time stamp in the gzip
# header (-n), so that the package is the same from one build to the next.
find_program(VANTREL_GZIP gzip REQUIRED)
configure_file(${VANTREL_PACKAGING_DIR}/changelog ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
set(VANTREL_MAN_GZ ${CMAKE_CURRENT_BINARY_DIR}/vantrel.1.gz)
set(VANTREL_CHANGELOG_GZ ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
add_custom_command(OUTPUT ${VANTREL_MAN_GZ}
  COMMAND ${VANTREL_GZIP} -9n -c ${VANTREL_PACKAGING_DIR}/vantrel.1 > ${VANTREL_MAN_GZ}
  DEPENDS ${VANTREL_PACKAGING_DIR}/vantrel.1
  VERBATIM)
add_custom_command(OUTPUT ${VANTREL_CHANGELOG_GZ}
  COMMAND ${VANTREL_GZIP} -9n -c ${CMAKE_CURRENT_BINARY_DIR}/changelog > ${VANTREL_CHANGELOG_GZ}
  DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/changelog
  VERBATIM)
add_custom_target(vantrel_docs ALL DEPENDS ${VANTREL_MAN_GZ} ${VANTREL_CHANGELOG_GZ})

install(FILES ${VANTREL_MAN_GZ} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${VANTREL_PACKAGING_DIR}/copyright ${VANTREL_CHANGELOG_GZ}
        DESTINATION ${VANTREL_DOC_DIR})

# ---- the .deb ------------------------------------------------------------------------------

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantrel)
set(CPACK_PACKAGE_VENDOR "Vantrel developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "build Python programs with PyInstaller and sign Windows executables")
# Debian shows the description as it stands: lines are kept under 80 columns here.
set(CPACK_PACKAGE_DESCRIPTION
    "Vantrel is a desktop tool for people who ship Python programs. Drop a
Python script on its window, optionally pick an icon and extra data files,
and press one button: Vantrel runs PyInstaller and shows every line of the
build live, with a progress bar that follows the build stages.

Its second page Authenticode-signs Windows executables with signtool, using
a PFX certificate or a self-signed one made on the spot.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${VANTREL_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries come from the binary (dpkg-shlibdeps); the program also loads the tkdnd Tcl
# package at start-up, which no linker sees. Builds need a Python with PyInstaller, which
# the program finds on the PATH and reports when missing.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Self-signing loads libcrypto (libssl3) through our certificate module at its first run, and
# an image larger than it is shown loads pixman (0.36 computes the filter weights we rely on):
# the program itself links neither, so both are stated.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "tkdnd, libssl3, libpixman-1-0 (>= 0.36)")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS python3)
set(CPACK_STRIP_FILES ON)
# Control files 0644 and scripts 0755 whatever the umask of the build.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
