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
; Per user by default, into %LOCALAPPDATA%\Programs\Vantrel, which needs no administrator
; rights; per machine (Program Files, HKLM, the common Start menu) when chosen on the first page
; or with /AllUsers. /S installs silently, /D=<folder> (last, unquoted) picks the folder.
;
; Neither the installer nor the uninstaller touches a copy of Vantrel that is running from the
; folder: they ask to close it (Retry/Cancel), or with /S refuse at once. Exit codes, also of
; the uninstaller run through the entry's UninstallString or QuietUninstallString:
;   0  done
;   1  cancelled by the user (NSIS)
;   2  stopped by an error NSIS reports itself, e.g. a file that could not be written
;   3  Vantrel was running from the folder: nothing was changed
;   4  (uninstaller) some files could not be removed: the "Apps & features" entry, the shortcut
;      and uninstall.exe stay, so that uninstalling can be tried again

Unicode true
; vantrel.exe is a 64-bit program: a 64-bit installer sees the 64-bit Program Files folder and
; registry, and runs under a wine that has no 32-bit half.
Target amd64-unicode
SetCompressor /SOLID lzma

!define PRODUCT "Vantrel"
!define PUBLISHER "Vantrel developers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"
!define UNINSTALLER "uninstall.exe"
!define EXIT_RUNNING 3
!define EXIT_FILES_LEFT 4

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

; MultiUser.nsh: "Highest" lets an administrator choose a per-machine install; a standard user
; runs unprivileged and installs for themselves. Per user stays the default either way.
!define MULTIUSER_EXECUTIONLEVEL Highest
!define MULTIUSER_MUI
!define MULTIUSER_INSTALLMODE_COMMANDLINE
!define MULTIUSER_INSTALLMODE_DEFAULT_CURRENTUSER
!define MULTIUSER_USE_PROGRAMFILES64
!define MULTIUSER_INSTALLMODE_INSTDIR "${PRODUCT}"
; A second install goes where the first one went.
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_KEY "${UNINSTALL_KEY}"
!define MULTIUSER_INSTALLMODE_INSTDIR_REGISTRY_VALUENAME "InstallLocation"
!define MULTIUSER_INSTALLMODE_FUNCTION KeepCommandLineFolder
!include MultiUser.nsh
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_WELCOMEFINISHPAGE_BITMAP "${ARTWORK}"
!define MUI_UNWELCOMEFINISHPAGE_BITMAP "${ARTWORK}"

; No "run Vantrel now" box on the last page: an installer elevated for a per-machine install
; would start the program elevated too, and Windows then refuses drops from Explorer onto it.
!insertmacro MULTIUSER_PAGE_INSTALLMODE
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; Where the licences of what Vantrel carries from others are (packaging/windows/notices.cmake).
!define MUI_FINISHPAGE_TEXT "Vantrel has been installed on your computer.$\r$\n$\r$\nThe licences of the software from others that it includes are in third-party-notices.txt in $INSTDIR.$\r$\n$\r$\nClick Finish to close this wizard."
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

; The folder given with /D= (NSIS sets $INSTDIR from it before .onInit). MultiUser.nsh sets
; $INSTDIR whenever the install mode is chosen, which would drop it.
Var CommandLineFolder

Function KeepCommandLineFolder
  ${If} $CommandLineFolder != ""
    StrCpy $INSTDIR $CommandLineFolder
  ${EndIf}
FunctionEnd

Function .onInit
  StrCpy $CommandLineFolder $INSTDIR
  !insertmacro MULTIUSER_INIT
FunctionEnd

Function un.onInit
  ; $INSTDIR as _?= gave it may end in a backslash; $EXEPATH is compared with it.
  StrCpy $0 $INSTDIR 1 -1
  ${If} $0 == "\"
    StrCpy $INSTDIR $INSTDIR -1
  ${EndIf}
  ${GetParameters} $0
  ClearErrors
  ${GetOptions} $0 "/RemoveAfter=" $1
  ${IfNot} ${Errors}
    Call un.RemoveAfter
    Quit
  ${EndIf}
  !insertmacro MULTIUSER_UNINIT
FunctionEnd

; The copy the uninstaller leaves behind when it ran in place (/RemoveAfter=<its process id>):
; waits for it to end (at most a minute), then removes uninstall.exe and the folder if empty.
; Quietly: the uninstaller reported the outcome already.
Function un.RemoveAfter
  System::Call 'kernel32::OpenProcess(i 0x100000, i 0, i $1) p .r2'
  ${If} $2 P<> 0
    System::Call 'kernel32::WaitForSingleObject(p r2, i 60000)'
    System::Call 'kernel32::CloseHandle(p r2)'
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
FunctionEnd

Section "Vantrel" SecProgram
  SectionIn RO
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

  ; "Apps & features": SHCTX is HKCU or HKLM, as MultiUser.nsh chose. The uninstaller is told
  ; the mode, so that it cleans the same registry root and Start menu.
  ${If} $MultiUser.InstallMode == "AllUsers"
    StrCpy $0 "/AllUsers"
  ${Else}
    StrCpy $0 "/CurrentUser"
  ${EndIf}
  ; _?= (last, unquoted) runs the uninstaller in place. Without it, uninstall.exe starts a copy
  ; of itself from %TEMP% and ends at once with 0, so whoever runs the entry (Windows, an
  ; administrator's script, a package manager) neither waits for the uninstall nor learns that
  ; it failed. In place it cannot delete its own file, which it moves out of the folder instead.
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
; The entry, the shortcut and uninstall.exe go last, and only when every file is gone: as long
; as one remains, the user can run the uninstaller again from "Apps & features".
Section "Uninstall"
  !insertmacro WAIT_UNTIL_CLOSED "uninstall"

  StrCpy $FilesLeft 0
  StrCpy $FilesLeftNames ""
  !insertmacro UNINSTALL_FILES
  ${If} $FilesLeft > 0
    MessageBox MB_OK|MB_ICONSTOP \
      "$FilesLeft files of Vantrel could not be removed, among them:$\r$\n$FilesLeftNames$\r$\n$\r$\nClose the programs that use them and uninstall Vantrel again: it stays in Apps & features until then." \
      /SD IDOK
    SetErrorLevel ${EXIT_FILES_LEFT}
    Abort "$FilesLeft files could not be removed: Vantrel stays installed."
  ${EndIf}

  ; The files are gone: the rest may go. Run in place (_?=, as the entry runs it), this program
  ; is uninstall.exe itself, which no running program can delete or move (NSIS keeps its own
  ; file open without sharing delete). A copy of it from $PLUGINSDIR removes it and the folder
  ; as soon as this process has ended, which is when whoever waits for us learns the result.
  Delete "$INSTDIR\${UNINSTALLER}"
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
  ${AndIf} $EXEPATH == "$INSTDIR\${UNINSTALLER}"
    InitPluginsDir
    CopyFiles /SILENT /FILESONLY "$EXEPATH" "$PLUGINSDIR\${UNINSTALLER}"
    System::Call 'kernel32::GetCurrentProcessId() i .r0'
    ClearErrors
    Exec '"$PLUGINSDIR\${UNINSTALLER}" /RemoveAfter=$0 _?=$INSTDIR'
    ${IfNot} ${Errors}
      DetailPrint "${UNINSTALLER} and the folder go when this window closes."
      Goto remove_entry
    ${EndIf}
  ${EndIf}
  ${If} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    MessageBox MB_OK|MB_ICONSTOP \
      "$INSTDIR\${UNINSTALLER} could not be removed. Vantrel's files are gone; run the uninstaller again to remove it from Apps & features." \
      /SD IDOK
    SetErrorLevel ${EXIT_FILES_LEFT}
    Abort "${UNINSTALLER} could not be removed."
  ${EndIf}
  remove_entry:
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
  RMDir "$INSTDIR"
SectionEnd
