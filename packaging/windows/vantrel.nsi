; The Windows installer of Vantrel, made by makensis from packaging/windows/package.cmake
; (`make package-windows`), which passes:
;   VERSION       the project's version, as the .deb has it (CMake's PROJECT_VERSION)
;   VERSION_QUAD  the same as four numbers, as VIProductVersion needs it
;   FILES_NSH     the generated list of the win/ folder (cmake/windows_layout.cmake) to
;                 install: macros INSTALL_FILES and UNINSTALL_FILES
;   ICON          the program's icon
;   ARTWORK       the picture of the welcome and finish pages, 164x314 BMP, drawn by
;                 package.cmake from the program's logo
;   OUTFILE       where the installer goes
;
; Per user by default, into %LOCALAPPDATA%\Programs\Vantrel, with the rights of whoever runs it:
; no UAC prompt. For everyone (Program Files, HKLM, the common Start menu) when chosen on the
; first page or with /AllUsers: the installer then starts itself again with administrator
; rights (install_mode.nsh). /S installs silently, /D=<folder> (last, unquoted) picks the folder.
; The uninstaller works only on the folder it runs from, and only when that folder holds its
; install (uninstall_folder.nsh).
;
; Neither the installer nor the uninstaller touches a copy of Vantrel that is running from the
; folder: they ask to close it (Retry/Cancel), or with /S refuse at once. Exit codes, also of
; the uninstaller run through the entry's UninstallString or QuietUninstallString:
;   0  done
;   1  cancelled by the user (NSIS), also by answering No to Windows' administrator prompt
;   2  stopped by an error NSIS reports itself, e.g. a file that could not be written
;   3  Vantrel was running from the folder: nothing was changed
;   4  (uninstaller) some files could not be removed: the "Apps & features" entry, the shortcut
;      and uninstall.exe stay, so that uninstalling can be tried again
;   5  refused, nothing was changed: (uninstaller) its folder does not hold the install it
;      belongs to; (installer) an install for everyone asked for a folder outside Program Files

Unicode true
; vantrel.exe is a 64-bit program: a 64-bit installer sees the 64-bit Program Files folder and
; registry, and runs under a wine that has no 32-bit half.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Vantrel"
!define PUBLISHER "Vantrel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "uninstall.exe"
; A value of the entry: the files are (being) removed, so the folder may hold no vantrel.exe.
!define PARTLY_REMOVED "PartlyRemoved"
!define EXIT_CANCELLED 1
!define EXIT_ERROR 2
!define EXIT_RUNNING 3
!define EXIT_FILES_LEFT 4
!define EXIT_REFUSED 5

Name "${PRODUCT}"
OutFile "${OUTFILE}"
BrandingText "${PRODUCT} ${VERSION}"
ManifestDPIAware true

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=1033 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=1033 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=1033 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=1033 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=1033 "LegalCopyright" "2026 ${PUBLISHER}"

; Both programs start with the rights of whoever runs them (asInvoker in their manifests): a
; per-user install or uninstall needs no more, so it raises no UAC prompt, also for an
; administrator. Only an install or uninstall for everyone asks Windows for administrator rights,
; by starting the same program again with them (RunElevated, run_level.nsh).
RequestExecutionLevel user

!addincludedir "${__FILEDIR__}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include nsDialogs.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ARTWORK}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${ARTWORK}"

; No "run Vantrel now" box on the last page: an installer elevated for a per-machine install
; would start the program elevated too, and Windows then refuses drops from Explorer onto it.
Page custom ModePage ModePageLeave
!define MUI_PAGE_CUSTOMFUNCTION_LEAVE DirectoryPageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH

!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_UNPAGE_FINISH

!insertmacro MUI_LANGUAGE "English"

; A file that cannot be written is an error, never skipped: a silent install must not end as a
; success with an old file in place.
AllowSkipFiles off

; ---- a running Vantrel ---------------------------------------------------------------------
; A program running from the folder is found through its own files: Windows refuses to open an
; .exe or .dll for writing while it is mapped into a process (ERROR_SHARING_VIOLATION, even with
; every sharing flag given), and wine does the same. That lock is exactly what would make File
; or Delete fail half-way, so asking for it finds every process that holds one of our files,
; however it was started, and nothing else: a copy of Vantrel unpacked from the zip elsewhere
; does not stop the uninstaller. (A window title or a process name would do neither: the title
; is shared by every copy, and deleting a running exe's file fails on Windows but is only one
; symptom.) The handle asks for write and delete access and shares everything, so a reader
; such as a virus scanner does not count as "running".
Var InUse ; the first file of ours that a process holds, or ""

!macro PROBE_IN_USE path
  ${If} $InUse == ""
    System::Call 'kernel32::CreateFileW(w "${path}", i 0x40010000, i 7, p 0, i 3, i 0x80, p 0) p .r0 ?e'
    Pop $1
    ${If} $0 P<> -1
      System::Call 'kernel32::CloseHandle(p r0)'
    ${ElseIf} $1 = 32
      StrCpy $InUse "${path}"
    ${EndIf}
  ${EndIf}
!macroend

; Waits, with the user, until no process holds a file of ours in $INSTDIR; with /S, or when the
; user cancels, ends the run with EXIT_RUNNING before anything was changed. ACTION names what
; Retry goes on to do ("install", "uninstall").
!macro WAIT_UNTIL_CLOSED ACTION
  retry_closed:
  StrCpy $InUse ""
  !insertmacro IN_USE_PROBES
  ${If} $InUse != ""
    DetailPrint "In use: $InUse"
    MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION \
      "Vantrel is running from $INSTDIR.$\r$\n$\r$\nClose Vantrel, then press Retry to ${ACTION}. Cancel leaves everything as it is." \
      /SD IDCANCEL IDRETRY retry_closed
    DetailPrint "Vantrel is running from $INSTDIR: nothing was changed."
    SetErrorLevel ${EXIT_RUNNING}
    Abort "Vantrel is running: nothing was changed."
  ${EndIf}
!macroend

; Deletes one installed file and checks that it is gone: Delete fails quietly on a file a
; process holds. Counts what is left in $FilesLeft and names the first few in $FilesLeftNames.
Var FilesLeft
Var FilesLeftNames
!macro REMOVE_FILE path
  Delete "${path}"
  ${If} ${FileExists} "${path}"
    DetailPrint "Could not remove ${path}"
    IntOp $FilesLeft $FilesLeft + 1
    ${If} $FilesLeft <= 5
      StrCpy $FilesLeftNames "$FilesLeftNames$\r$\n${path}"
    ${EndIf}
  ${EndIf}
!macroend

!include "${FILES_NSH}"

Var Admin    ; 1 when this process holds administrator rights (run_level.nsh)
Var AllUsers ; 1: for everyone (Program Files, HKLM, the common Start menu); "": for this user
!include "run_level.nsh"
!include "install_mode.nsh"
!include "uninstall_folder.nsh"

Section "Vantrel" SecProgram
  SectionIn RO
  ; Also for /S, which shows no directory page.
  ${If} $AllUsers == 1
    Call CheckAllUsersFolder
    ${If} $0 != 1
      MessageBox MB_OK|MB_ICONSTOP "${ALL_USERS_FOLDER_TEXT}" /SD IDOK
      SetErrorLevel ${EXIT_REFUSED}
      Abort "$INSTDIR is outside Program Files: nothing was changed."
    ${EndIf}
  ${EndIf}
  ; Before the first file: an update over a running copy would leave half old, half new files.
  !insertmacro WAIT_UNTIL_CLOSED "install"
  !insertmacro INSTALL_FILES
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  ; The working folder is the user's profile, not the program's: a build started from the
  ; window must not write next to the installed files.
  SetOutPath "$PROFILE"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\vantrel.exe" "" "$INSTDIR\vantrel.exe" 0 \
    SW_SHOWNORMAL "" "Build, bundle and sign your Python programs"

  ; "Apps & features": SHCTX is HKCU or HKLM, as SetInstallMode chose. The strings name the
  ; mode as before; the uninstaller itself goes by the entry that names its folder (HKLM's
  ; first), so that a switch cannot point it at the other registry root and Start menu.
  ${If} $AllUsers == 1
    StrCpy $0 "/AllUsers"
  ${Else}
    StrCpy $0 "/CurrentUser"
  ${EndIf}
  ; _?= (last, unquoted) runs the uninstaller in place. Without it, uninstall.exe starts a copy
  ; of itself from %TEMP% and ends at once with 0, so whoever runs the entry (Windows, an
  ; administrator's script, a package manager) neither waits for the uninstall nor learns that
  ; it failed. In place it cannot delete its own file: a copy of it does that afterwards.
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vantrel.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}" $0 _?=$INSTDIR'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" $0 /S _?=$INSTDIR'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KB, the files of this section (the uninstaller is too small to count).
  SectionGetSize ${SecProgram} $1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

; Removes the files the installer wrote, one by one, and then each folder only if it is empty:
; whatever the user put into the program's folder stays, with the folders that hold it.
; un.onInit has checked that $INSTDIR is the folder this uninstall.exe runs from and holds its
; install. The entry and uninstall.exe go last, and only once every file is gone: as long as
; one remains, the user can run the uninstaller again from "Apps & features".
Section "Uninstall"
  !insertmacro WAIT_UNTIL_CLOSED "uninstall"

  StrCpy $FilesLeft 0
  StrCpy $FilesLeftNames ""
  !insertmacro UNINSTALL_FILES
  ; From here on the folder may hold no vantrel.exe: the entry says so to the next run.
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "${PARTLY_REMOVED}" 1
  ${If} $FilesLeft > 0
    MessageBox MB_OK|MB_ICONSTOP \
      "$FilesLeft files of Vantrel could not be removed, among them:$\r$\n$FilesLeftNames$\r$\n$\r$\nClose the programs that use them and uninstall Vantrel again: it stays in Apps & features until then." \
      /SD IDOK
    SetErrorLevel ${EXIT_FILES_LEFT}
    Abort "$FilesLeft files could not be removed: Vantrel stays installed."
  ${EndIf}
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"

  ; The files are gone; this program is uninstall.exe itself, which no process can delete while
  ; it runs. A copy of it removes it, then the entry and the folder, once this process has
  ; ended, however long the finish page stays open (un.StartRemover). Until then the entry
  ; stays, and with it a way to uninstall again should that copy never get there.
  Call un.StartRemover
  ${If} $0 != 1
    MessageBox MB_OK|MB_ICONSTOP \
      "$INSTDIR\${UNINSTALLER} could not be removed. Vantrel's files are gone; run the uninstaller again to remove it from Apps & features." \
      /SD IDOK
    SetErrorLevel ${EXIT_FILES_LEFT}
    Abort "${UNINSTALLER} could not be removed."
  ${EndIf}
  DetailPrint "${UNINSTALLER}, the entry and the folder go when this window closes."
SectionEnd
