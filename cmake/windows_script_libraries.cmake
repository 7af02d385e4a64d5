# Lays out the Windows program's lib/ folder: the parts of Tcl's and Tk's libraries that the
# program opens, copied from the dependency cache (scripts/windows-deps). Run as a script:
#   cmake -DDEPS_LIB=<cache>/lib -DDEST=<win>/lib -P windows_script_libraries.cmake
# Files of DEST that are not in the list are deleted, so a folder laid out by an older list
# ships nothing more than this one.
#
# How the list was found: the program was run under wine as people use it (both pages, the Tab
# key, each file dialog, a build with a stand-in python.exe, both signing modes, the start-up
# failure box) with every file it opened recorded (WINEDEBUG=+file, with the whole of Tcl's and
# Tk's libraries beside it); tests/windows/own_files_test.sh does that again on this list and
# fails when the program asks for a file left out. It opened 50 files under lib/: the scripts
# below but word.tcl, bgerror.tcl and tearoff.tcl, cp1252.enc, msgcat, the registry package, en.msg
# (and the pkgIndex.tcl of every package while looking for one). Kept beyond those:
#   every encoding: Windows' ANSI code page, which Tcl loads at start, can be any of them;
#   Tk's message catalogues: msgcat reads the user's language from the registry;
#   word.tcl, bgerror.tcl, tearoff.tcl: auto-loaded by word-wise moves in an entry, by a
#   background error's report and by a menu's tear-off entry.
# Left out: clock.tcl with its time zones (tzdata/) and month names (msgs/), history, parray and
# safe interpreters; Tk's demos/ and images/ (the demos' pictures), its own pkgIndex.tcl (it names
# a bin/ folder this layout has not: Tk is loaded by the program, never as a package), the X11
# and Unix dialogs that Windows draws natively (tkfbox, xmfbox, msgbox, choosedir, clrpick,
# fontchooser with comdlg, iconlist, megawidget, dialog), the console, canvas PostScript
# encodings, safe Tk, obsolete and unsupported commands, option menus, palettes, the macOS ttk
# theme; the packages nothing requires (http, opt, dde, tcltest, platform).
cmake_minimum_required(VERSION 3.21)

set(keep
  tcl8.6/init.tcl tcl8.6/tm.tcl tcl8.6/auto.tcl tcl8.6/package.tcl tcl8.6/word.tcl
  tcl8.6/tclIndex tcl8.6/encoding/*.enc
  tk8.6/tk.tcl tk8.6/button.tcl tk8.6/entry.tcl tk8.6/focus.tcl tk8.6/icons.tcl
  tk8.6/listbox.tcl tk8.6/menu.tcl tk8.6/panedwindow.tcl tk8.6/scale.tcl tk8.6/scrlbar.tcl
  tk8.6/spinbox.tcl tk8.6/text.tcl tk8.6/bgerror.tcl tk8.6/tearoff.tcl tk8.6/tclIndex
  tk8.6/ttk/*.tcl tk8.6/msgs/*.msg
  # what Tk's `package require msgcat` loads, and msgcat's `package require registry`
  tcl8/8.5/msgcat-*.tm reg1.3/pkgIndex.tcl reg1.3/tclreg13.dll)
set(leave_out tk8.6/ttk/aquaTheme.tcl)

set(wanted)
foreach(pattern ${keep})
  file(GLOB found RELATIVE ${DEPS_LIB} ${DEPS_LIB}/${pattern})
  if(NOT found)
    message(FATAL_ERROR "${DEPS_LIB} holds no ${pattern}: is it a Windows build of Tcl/Tk 8.6?")
  endif()
  list(APPEND wanted ${found})
endforeach()
list(REMOVE_ITEM wanted ${leave_out})
foreach(file ${wanted})
  get_filename_component(folder ${DEST}/${file} DIRECTORY)
  file(MAKE_DIRECTORY ${folder})
  file(COPY_FILE ${DEPS_LIB}/${file} ${DEST}/${file} ONLY_IF_DIFFERENT)
endforeach()
file(GLOB_RECURSE present RELATIVE ${DEST} ${DEST}/*)
list(REMOVE_ITEM present ${wanted})
foreach(file ${present})
  file(REMOVE ${DEST}/${file})
endforeach()
# And the folders that held only those, deepest first.
file(GLOB_RECURSE folders LIST_DIRECTORIES true RELATIVE ${DEST} ${DEST}/*)
list(SORT folders ORDER DESCENDING)
foreach(folder ${folders})
  file(GLOB inside ${DEST}/${folder}/*)
  if(IS_DIRECTORY ${DEST}/${folder} AND NOT inside)
    file(REMOVE_RECURSE ${DEST}/${folder})
  endif()
endforeach()
