# Writes WIN_DIR/third-party-notices.txt (cmake -P, from the vantrel_win_folder target,
# cmake/windows_layout.cmake): which file of the Windows folder carries which part made by
# others, and each part's licence and copyright lines, read from the files its sources came
# with, never typed in here. The zip and the installer carry it with the program.
#
# Variables: WIN_DIR; DEPS_DIR, the cache of scripts/windows-deps (licenses/<part>/, the versions
# in .complete, OpenSSL's headers). The MinGW-w64 and GCC runtime texts come from Debian's
# packages of them: MINGW_COPYRIGHT, GCC_COPYRIGHT and GPL3 name other files where those are
# elsewhere.
#
# Every program and library in WIN_DIR must be in FILE_PARTS below: one that is not, or a part
# whose licence file is missing or empty, stops the build.

cmake_minimum_required(VERSION 3.22)

foreach(var WIN_DIR DEPS_DIR)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "notices.cmake needs -D${var}=...")
  endif()
endforeach()
if(NOT MINGW_COPYRIGHT)
  set(MINGW_COPYRIGHT /usr/share/doc/mingw-w64-x86-64-dev/copyright)
endif()
if(NOT GCC_COPYRIGHT)
  set(GCC_COPYRIGHT /usr/share/doc/gcc-mingw-w64-base/copyright)
endif()
if(NOT GPL3)
  set(GPL3 /usr/share/common-licenses/GPL-3)
endif()

# What each file carries besides Vantrel's own code. Every binary built by mingw-w64's GCC
# carries its start-up code and C runtime glue (MinGW-w64) and libgcc; the two of ours also
# libstdc++ and winpthreads, linked statically.
set(FILE_PARTS
  "vantrel.exe=pixman|MinGW-w64 runtime|GCC runtime"
  "vantrel-certificate.dll=MinGW-w64 runtime|GCC runtime"
  "libcrypto-3-x64.dll=OpenSSL|MinGW-w64 runtime|GCC runtime"
  "tcl86.dll=Tcl|libtommath|MinGW-w64 runtime|GCC runtime"
  "tk86.dll=Tk|MinGW-w64 runtime|GCC runtime"
  "zlib1.dll=zlib"
  "lib/reg1.3/tclreg13.dll=Tcl|MinGW-w64 runtime|GCC runtime"
  "lib/reg1.3=Tcl"
  "lib/tcl8=Tcl"
  "lib/tcl8.6=Tcl"
  "lib/tk8.6=Tk")
# The order of the sections.
set(PARTS Tcl Tk libtommath zlib OpenSSL pixman "MinGW-w64 runtime" "GCC runtime")

# The Debian source versions the cache was built from (.complete: "<package> <version>").
set(versions)
if(EXISTS ${DEPS_DIR}/.complete)
  file(STRINGS ${DEPS_DIR}/.complete versions)
endif()
function(deps_version out package)
  set(found "")
  foreach(line ${versions})
    if(line MATCHES "^${package} (.+)$")
      set(found "Debian source package ${package} ${CMAKE_MATCH_1}")
    endif()
  endforeach()
  set(${out} "${found}" PARENT_SCOPE)
endfunction()
function(debian_package_version out package)
  execute_process(COMMAND dpkg-query -W "-f=\${Version}" ${package}
                  OUTPUT_VARIABLE version RESULT_VARIABLE result ERROR_QUIET)
  if(result EQUAL 0 AND version)
    set(${out} "Debian package ${package} ${version}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(read_licence out path)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "the licence file ${path} is missing: the Windows download cannot carry "
                        "its notices (scripts/windows-deps keeps them in the cache's licenses/)")
  endif()
  file(READ ${path} text)
  string(STRIP "${text}" stripped)
  if(stripped STREQUAL "")
    message(FATAL_ERROR "the licence file ${path} is empty")
  endif()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The part of TEXT from the line starting with FIRST to the end of the line holding LAST (or to
# just before the line starting with BEFORE): a section of a longer file, found by its own words.
function(section out text first last)
  string(FIND "${text}" "\n${first}" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "'${first}' not found in a licence file: has the file changed?")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "${last}" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "'${last}' not found after '${first}' in a licence file")
  endif()
  string(LENGTH "${last}" length)
  math(EXPR end "${end} + ${length}")
  string(SUBSTRING "${rest}" 0 ${end} piece)
  set(${out} "${piece}\n" PARENT_SCOPE)
endfunction()

# part_notice(PART): sets origin (where the text is from, with its version) and text.
macro(part_notice part)
  set(licences ${DEPS_DIR}/licenses)
  if("${part}" STREQUAL "Tcl")
    deps_version(origin tcl8.6)
    read_licence(text ${licences}/tcl/license.terms)
    string(APPEND origin ", its license.terms")
  elseif("${part}" STREQUAL "Tk")
    deps_version(origin tk8.6)
    read_licence(text ${licences}/tk/license.terms)
    string(APPEND origin ", its license.terms")
  elseif("${part}" STREQUAL "libtommath")
    deps_version(origin tcl8.6)
    read_licence(text ${licences}/libtommath/tommath.h-header)
    string(PREPEND origin "as Tcl's sources carry it, ")
    string(APPEND origin ", the head of libtommath/tommath.h")
  elseif("${part}" STREQUAL "OpenSSL")
    deps_version(origin openssl)
    read_licence(text ${licences}/openssl/LICENSE.txt)
    string(APPEND origin ", its LICENSE.txt")
    # LICENSE.txt is the Apache License alone; the copyright line is the one its sources
    # carry, here that of the version header built with them.
    file(STRINGS ${DEPS_DIR}/include/openssl/opensslv.h copyright REGEX "Copyright .*OpenSSL"
         LIMIT_COUNT 1)
    if(NOT copyright)
      message(FATAL_ERROR "no copyright line in ${DEPS_DIR}/include/openssl/opensslv.h")
    endif()
    string(REGEX REPLACE "^[ *]+" "" copyright "${copyright}")
    string(PREPEND text "${copyright}\n\n")
    string(APPEND origin " and the copyright line of its include/openssl/opensslv.h")
  elseif("${part}" STREQUAL "zlib")
    deps_version(origin tcl8.6)
    read_licence(readme ${licences}/zlib/README)
    section(text "${readme}" "Copyright notice:" "madler@alumni.caltech.edu")
    string(PREPEND origin "the zlib1.dll Tcl's sources carry (compat/zlib), ")
    string(APPEND origin ", the copyright notice of compat/zlib/README")
  elseif("${part}" STREQUAL "pixman")
    deps_version(origin pixman)
    read_licence(text ${licences}/pixman/COPYING)
    string(APPEND origin ", its COPYING")
  elseif("${part}" STREQUAL "MinGW-w64 runtime")
    debian_package_version(origin mingw-w64-x86-64-dev)
    read_licence(text ${MINGW_COPYRIGHT})
    string(APPEND origin ": the C runtime start-up code, libmingwex and winpthreads, as "
                         "its copyright file states them")
  elseif("${part}" STREQUAL "GCC runtime")
    debian_package_version(origin g++-mingw-w64-x86-64-posix)
    string(PREPEND origin "libgcc and libstdc++, ")
    string(APPEND origin ": the GCC part of its copyright file (gcc-mingw-w64-base), the "
                         "GCC Runtime Library Exception and the GPL version 3 it refers to")
    read_licence(copyright ${GCC_COPYRIGHT})
    section(gcc "${copyright}" "GCC is Copyright" " - libvtv")
    section(exception "${copyright}" "GCC RUNTIME LIBRARY EXCEPTION"
            "requirements of the license of GCC.")
    read_licence(gpl ${GPL3})
    set(text "${gcc}\n${exception}\n\n${gpl}")
  else()
    message(FATAL_ERROR "notices.cmake knows no licence of the part '${part}'")
  endif()
endmacro()

# ---- which file carries which parts, checked against the folder --------------------------------
file(GLOB_RECURSE binaries LIST_DIRECTORIES false RELATIVE ${WIN_DIR}
     ${WIN_DIR}/*.exe ${WIN_DIR}/*.dll ${WIN_DIR}/*.EXE ${WIN_DIR}/*.DLL)
set(listed)
set(parts)
set(table "")
foreach(entry ${FILE_PARTS})
  string(REGEX MATCH "^([^=]+)=(.+)$" _ "${entry}")
  set(file ${CMAKE_MATCH_1})
  string(REPLACE "|" ";" file_parts "${CMAKE_MATCH_2}")
  if(NOT EXISTS ${WIN_DIR}/${file})
    message(FATAL_ERROR "notices.cmake lists ${file}, which ${WIN_DIR} does not hold")
  endif()
  list(APPEND listed ${file})
  list(APPEND parts ${file_parts})
  string(REPLACE "/" "\\" shown "${file}")
  if(IS_DIRECTORY ${WIN_DIR}/${file})
    string(APPEND shown "\\")
  endif()
  string(REPLACE ";" ", " names "${file_parts}")
  string(LENGTH "${shown}" length)
  math(EXPR pad "26 - ${length}")
  if(pad LESS 1)
    set(pad 1)
  endif()
  string(REPEAT " " ${pad} spaces)
  string(APPEND table "  ${shown}${spaces}${names}\n")
  foreach(part ${file_parts})
    list(APPEND carried_in_${part} "${shown}")
  endforeach()
endforeach()
foreach(binary ${binaries})
  if(NOT binary IN_LIST listed)
    message(FATAL_ERROR "${WIN_DIR}/${binary} is not in notices.cmake's FILE_PARTS: say which "
                        "parts from others it carries, so that their licences travel with it")
  endif()
endforeach()
list(REMOVE_DUPLICATES parts)
foreach(part ${parts})
  if(NOT part IN_LIST PARTS)
    message(FATAL_ERROR "notices.cmake: the part '${part}' is missing from PARTS")
  endif()
endforeach()

# ---- the file ---------------------------------------------------------------------------------
string(REPEAT "=" 78 rule)
set(notices "Vantrel: notices of the parts it carries from others
${rule}

Vantrel for Windows carries software made by others. Below, first which of its
files carries which of those parts, then each part with the licence and the
copyright lines it comes with, taken from the files of the sources it was
built from.

Which file carries which parts
${table}")
foreach(part ${PARTS})
  if(NOT part IN_LIST parts)
    continue()
  endif()
  part_notice("${part}")
  list(REMOVE_DUPLICATES carried_in_${part})
  string(REPLACE ";" ", " carried "${carried_in_${part}}")
  # Blank lines around the text go; the indentation of its first line stays.
  string(REGEX REPLACE "^[\r\n]+" "" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+$" "" text "${text}")
  string(APPEND notices "\n\n${rule}\n${part}\n${rule}\nCarried in: ${carried}\n"
                        "From: ${origin}\n\n${text}\n")
endforeach()

# Windows' own line ends, so that every editor shows the lines.
string(REPLACE "\r\n" "\n" notices "${notices}")
string(REPLACE "\n" "\r\n" notices "${notices}")
set(target ${WIN_DIR}/third-party-notices.txt)
file(WRITE ${target}.part "${notices}")
file(COPY_FILE ${target}.part ${target} ONLY_IF_DIFFERENT)
file(REMOVE ${target}.part)
