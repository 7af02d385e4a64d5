# The Windows download, made from the win/ folder (cmake -P, from the package_windows target):
#
#   OUT_DIR/vantrel-<VERSION>-win64.zip     the folder as vantrel-<VERSION>-win64/, to unpack
#                                           anywhere and run
#   OUT_DIR/vantrel-<VERSION>-win64-setup.exe  the NSIS installer (packaging/windows/vantrel.nsi)
#   OUT_DIR/vantrel-<VERSION>-win64-debug.zip   for developers, not users: the debug information
#                                           of win/'s programs and libraries (DEBUG_DIR/*.debug)
#                                           in a folder named as the zip's, to unpack over it
#
# Variables: WIN_DIR, OUT_DIR, WORK_DIR (scratch), VERSION, VERSION_QUAD, MAKENSIS, NSI, ICON,
# LOGO (resources/vantreltransparent.png), CONVERT (ImageMagick's convert, which draws the
# installer's picture from it), DEBUG_DIR (the .debug files of packaging/windows/strip.cmake);
# SIGNED_EXE (may be empty): a signed copy of win/vantrel.exe to ship in its place. Signing
# happens on Windows (README, "Installing"), after the build and before packaging: the
# installer's own signature cannot cover a program signed after it was made.
#
# The installer's file list is written here from what win/ holds, so that the uninstaller
# removes exactly those files by name and never a whole folder: a file the user put into the
# program's folder is not ours to delete.

foreach(var WIN_DIR OUT_DIR WORK_DIR VERSION VERSION_QUAD NSI ICON LOGO DEBUG_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "package.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT MAKENSIS)
  message(FATAL_ERROR "makensis was not found: install Debian's nsis (scripts/install-deps)")
endif()
if(NOT CONVERT)
  message(FATAL_ERROR "ImageMagick's convert was not found: install Debian's imagemagick "
                      "(scripts/install-deps)")
endif()
if(NOT EXISTS ${WIN_DIR}/vantrel.exe)
  message(FATAL_ERROR "${WIN_DIR} holds no vantrel.exe: build the Windows program first")
endif()

set(name vantrel-${VERSION}-win64)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR} ${OUT_DIR})

# Both are made from one staged copy of win/, so they ship the same files.
set(stage ${WORK_DIR}/${name})
file(COPY ${WIN_DIR}/ DESTINATION ${stage})
if(SIGNED_EXE)
  file(READ ${SIGNED_EXE} magic LIMIT 2 HEX)
  if(NOT magic STREQUAL "4d5a")
    message(FATAL_ERROR "SIGNED_EXE=${SIGNED_EXE} is not a Windows program")
  endif()
  file(COPY_FILE ${SIGNED_EXE} ${stage}/vantrel.exe)
  message(STATUS "Shipping ${SIGNED_EXE} as vantrel.exe")
endif()

# ---- the zip ---------------------------------------------------------------------------------
# One folder inside, so that "Extract all" does not spill a thousand files into Downloads.
# Files sorted and dated alike: the same win/ gives the same zip.
set(zip ${OUT_DIR}/${name}.zip)
file(REMOVE ${zip})
file(GLOB_RECURSE entries LIST_DIRECTORIES false RELATIVE ${WORK_DIR} ${WORK_DIR}/${name}/*)
list(SORT entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${zip} --format=zip --mtime=2026-01-01
                        ${entries}
                WORKING_DIRECTORY ${WORK_DIR} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "making ${zip} failed")
endif()

# ---- the debug information -------------------------------------------------------------------
# Beside the download, never in it. Unpacked over the program's folder, each <name>.debug lies
# beside the binary whose .gnu_debuglink names it, where gdb looks.
set(debug_zip ${OUT_DIR}/${name}-debug.zip)
file(REMOVE ${debug_zip})
file(GLOB_RECURSE debug_files RELATIVE ${DEBUG_DIR} ${DEBUG_DIR}/*.debug)
if(NOT debug_files)
  message(FATAL_ERROR "${DEBUG_DIR} holds no .debug file: build the Windows program first")
endif()
file(REMOVE_RECURSE ${WORK_DIR}/debug)
foreach(debug_file ${debug_files})
  get_filename_component(folder ${WORK_DIR}/debug/${name}/${debug_file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${DEBUG_DIR}/${debug_file} ${WORK_DIR}/debug/${name}/${debug_file})
endforeach()
file(GLOB entries RELATIVE ${WORK_DIR}/debug ${WORK_DIR}/debug/${name}/*)
list(SORT entries)
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${debug_zip} --format=zip --mtime=2026-01-01
                        ${entries}
                WORKING_DIRECTORY ${WORK_DIR}/debug RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "making ${debug_zip} failed")
endif()

# ---- the installer's file list ---------------------------------------------------------------
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${stage} ${stage}/*)
file(GLOB_RECURSE dirs LIST_DIRECTORIES true RELATIVE ${stage} ${stage}/*)
list(REMOVE_ITEM dirs ${files})
list(SORT files)
list(SORT dirs)

# NSIS reads "$" as the start of a variable and has no way to write a double quote inside a
# double-quoted string but $\"; our names hold neither, but a future one must not break quietly.
function(nsis_quote out text)
  if(text MATCHES "[\"`']")
    message(FATAL_ERROR "a file name with a quote cannot go into the installer: ${text}")
  endif()
  string(REPLACE "$" "$$" text "${text}")
  set(${out} "\"${text}\"" PARENT_SCOPE)
endfunction()

set(install "!macro INSTALL_FILES\n")
set(current_dir "-")
foreach(file ${files})
  get_filename_component(dir ${file} DIRECTORY)
  if(NOT dir STREQUAL current_dir)
    string(REPLACE "/" "\\" windows_dir "${dir}")
    if(dir STREQUAL "")
      nsis_quote(target "$INSTDIR")
    else()
      nsis_quote(target "$INSTDIR\\${windows_dir}")
    endif()
    # nsis_quote doubled the $ of $INSTDIR: give it back.
    string(REPLACE "$$INSTDIR" "$INSTDIR" target "${target}")
    string(APPEND install "  SetOutPath ${target}\n")
    set(current_dir "${dir}")
  endif()
  nsis_quote(source "${stage}/${file}")
  string(APPEND install "  File ${source}\n")
endforeach()
string(APPEND install "!macroend\n\n")

# REMOVE_FILE (vantrel.nsi) deletes a file and checks that it is gone.
set(uninstall "!macro UNINSTALL_FILES\n")
# The programs and libraries, which a running process holds: PROBE_IN_USE (vantrel.nsi) asks
# each whether a process has it mapped.
set(probes "")
foreach(file ${files})
  string(REPLACE "/" "\\" windows_file "${file}")
  nsis_quote(target "$INSTDIR\\${windows_file}")
  string(REPLACE "$$INSTDIR" "$INSTDIR" target "${target}")
  string(APPEND uninstall "  !insertmacro REMOVE_FILE ${target}\n")
  # vantrel.exe first: the file a message names is the program, when it runs.
  if(file STREQUAL "vantrel.exe")
    string(PREPEND probes "  !insertmacro PROBE_IN_USE ${target}\n")
  elseif(file MATCHES "\\.([eE][xX][eE]|[dD][lL][lL])$")
    string(APPEND probes "  !insertmacro PROBE_IN_USE ${target}\n")
  endif()
endforeach()
string(PREPEND probes "!macro IN_USE_PROBES\n")
string(APPEND probes "!macroend\n\n")
# Deepest folders first; RMDir without /r removes a folder only when it is empty.
list(REVERSE dirs)
foreach(dir ${dirs})
  string(REPLACE "/" "\\" windows_dir "${dir}")
  nsis_quote(target "$INSTDIR\\${windows_dir}")
  string(REPLACE "$$INSTDIR" "$INSTDIR" target "${target}")
  string(APPEND uninstall "  RMDir ${target}\n")
endforeach()
string(APPEND uninstall "!macroend\n")
file(WRITE ${WORK_DIR}/files.nsh "; Generated by packaging/windows/package.cmake from ${stage}\n"
     "${install}${probes}${uninstall}")

# ---- the installer's picture ----------------------------------------------------------------
# The welcome and finish pages show a 164x314 picture at their left: the program's own mark and
# name, taken from its logo, on the navy of its icon. BMP3 without alpha, as Windows' LoadImage
# reads it; BMP stores no time, so the same logo gives the same file.
set(artwork ${WORK_DIR}/artwork.bmp)
execute_process(
  COMMAND ${CONVERT} -size 164x314 "gradient:#13285a-#001130"
          # the mark: the hexagon at the logo's left
          "(" ${LOGO} -crop 116x130+0+0 +repage -trim +repage -filter Lanczos -resize 84x ")"
          -gravity north -geometry +0+70 -compose Over -composite
          # the word and the line under it, the rest of the logo
          "(" ${LOGO} +gravity -crop 236x130+116+0 +repage -trim +repage -filter Lanczos
            -resize 132x ")"
          -gravity north -geometry +0+184 -compose Over -composite
          -fill "#39C49F" -draw "rectangle 0,310 163,313"
          -alpha off -type TrueColor BMP3:${artwork}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "drawing the installer's picture from ${LOGO} failed")
endif()

# ---- the installer ---------------------------------------------------------------------------
set(setup ${OUT_DIR}/${name}-setup.exe)
file(REMOVE ${setup})
execute_process(COMMAND ${MAKENSIS} -V2 -WX -NOCD
                        -DVERSION=${VERSION} -DVERSION_QUAD=${VERSION_QUAD}
                        -DFILES_NSH=${WORK_DIR}/files.nsh
                        -DICON=${ICON} -DARTWORK=${artwork} -DOUTFILE=${setup} ${NSI}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "makensis failed on ${NSI}")
endif()
message(STATUS "Windows download: ${zip}")
message(STATUS "Windows download: ${setup}")
message(STATUS "Its debug information: ${debug_zip}")
