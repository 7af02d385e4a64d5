# Splits each program and library of the Windows folder into what ships and what a developer
# debugs with (cmake -P, from the vantrel_win_folder target, cmake/windows_layout.cmake):
#
#   FULL_DIR/<name>          as built, or as the dependencies' cache holds it (<name> may lie in
#                            a subfolder, as lib/reg1.3/tclreg13.dll does: the same one below)
#   WIN_DIR/<name>           the same without debug information or symbols, carrying a
#                            .gnu_debuglink to <name>.debug: what the zip and the installer ship
#   DEBUG_DIR/<name>.debug   its debug information and symbols (objcopy --only-keep-debug), for
#                            vantrel-<version>-win64-debug.zip; gdb reads it from beside <name>
#
# Variables: FULL_DIR, WIN_DIR, DEBUG_DIR, STRIP and OBJCOPY (mingw-w64's binutils). A binary is
# split again only when its full copy, or this script, is newer than what was made from it.

cmake_minimum_required(VERSION 3.22)

foreach(var FULL_DIR WIN_DIR DEBUG_DIR STRIP OBJCOPY)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "strip.cmake needs -D${var}=...")
  endif()
endforeach()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    string(REPLACE ";" " " command "${ARGN}")
    message(FATAL_ERROR "${command} failed: ${error}")
  endif()
endfunction()

file(MAKE_DIRECTORY ${WIN_DIR} ${DEBUG_DIR})
file(GLOB_RECURSE binaries RELATIVE ${FULL_DIR} ${FULL_DIR}/*.exe ${FULL_DIR}/*.dll)
foreach(name ${binaries})
  set(full ${FULL_DIR}/${name})
  set(shipped ${WIN_DIR}/${name})
  set(debug ${DEBUG_DIR}/${name}.debug)
  get_filename_component(shipped_dir ${shipped} DIRECTORY)
  get_filename_component(debug_dir ${debug} DIRECTORY)
  file(MAKE_DIRECTORY ${shipped_dir} ${debug_dir})
  if(EXISTS ${shipped} AND NOT ${full} IS_NEWER_THAN ${shipped}
     AND NOT ${CMAKE_CURRENT_LIST_FILE} IS_NEWER_THAN ${shipped})
    continue()
  endif()
  # A PE file is loaded through its export and relocation tables, never its symbols: all go,
  # as the linker's -s would drop them.
  run(${STRIP} --strip-all -o ${shipped}.part ${full})
  file(SIZE ${full} full_size)
  file(SIZE ${shipped}.part stripped_size)
  if(stripped_size EQUAL full_size)
    # Nothing to strip (zlib1.dll as Tcl ships it): the file goes out as it came.
    file(REMOVE ${shipped}.part ${debug})
    file(COPY_FILE ${full} ${shipped})
  else()
    run(${OBJCOPY} --only-keep-debug ${full} ${debug})
    # The link names the file alone, never its folder, and carries its checksum.
    run(${OBJCOPY} --add-gnu-debuglink=${debug} ${shipped}.part)
    file(RENAME ${shipped}.part ${shipped})
  endif()
endforeach()
