; Included by vantrel.nsi: for whom the installer installs, and where.
;
; For this user (the default, /CurrentUser): %LOCALAPPDATA%\Programs\Vantrel, HKCU, the user's
; Start menu, with the user's own rights. For everyone (the first page, or /AllUsers): Program
; Files, HKLM, the common Start menu, with administrator rights, which a run without them asks
; for by starting the installer again (RunElevated), the choices made so far passed on.
;
; Where: /D= when given, else where the last install of that kind went (InstallLocation of its
; entry), else the default. A run with administrator rights reads no value a program of the
; user's could have written without them (HKCU) to decide where to write: for this user it then
; takes /D= or the default.
;
; An install for everyone goes into Program Files (or Program Files (x86)), whose permissions
; let only administrators change what is in it, and nowhere else: a folder elsewhere inherits
; its parent's permissions (C:\ lets every user change what they create there), and a folder
; that already exists may hold files put there before. vantrel.exe, which every user runs, must
; be changeable by administrators alone.

!define ALL_USERS_FOLDER_TEXT \
  "$INSTDIR is outside Program Files.$\r$\n$\r$\nFor everyone on this computer, Vantrel installs into a folder in $PROGRAMFILES64, where only administrators can change its files. Nothing was changed."

Var CommandLineFolder ; the folder given with /D= (NSIS sets $INSTDIR from it before .onInit)
Var ModeGiven         ; 1 when /AllUsers or /CurrentUser chose the mode: no mode page then
Var ModePageAllUsers  ; the page's "for everyone" button

Function .onInit
  StrCpy $CommandLineFolder $INSTDIR
  Call CheckAdmin
  StrCpy $AllUsers ""
  StrCpy $ModeGiven ""
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $0
  ${IfNot} ${Errors}
    StrCpy $AllUsers 1
    StrCpy $ModeGiven 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $0
  ${IfNot} ${Errors}
    StrCpy $AllUsers ""
    StrCpy $ModeGiven 1
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $Admin != 1
    Call AllUsersParameters
    Call RunElevated
    Call EndAfterElevated
  ${EndIf}
  Call SetInstallMode
FunctionEnd

; $R9: the parameters of an elevated run for everyone that goes on with this run's choices.
Function AllUsersParameters
  StrCpy $R9 "/AllUsers"
  ${If} ${Silent}
    StrCpy $R9 "$R9 /S"
  ${EndIf}
  ; /D= last: NSIS takes the rest of the line as the folder.
  ${If} $CommandLineFolder != ""
    StrCpy $R9 "$R9 /D=$CommandLineFolder"
  ${EndIf}
FunctionEnd

; Sets the shell context (SHCTX, $SMPROGRAMS) and $INSTDIR for $AllUsers.
Function SetInstallMode
  StrCpy $0 ""
  ${If} $AllUsers == 1
    SetShellVarContext all
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ${Else}
    SetShellVarContext current
    GetKnownFolderPath $INSTDIR {5CD7AEE2-2219-4A67-B85D-6C9CE15660CB} ; FOLDERID_UserProgramFiles
    ${If} $INSTDIR == ""
      StrCpy $INSTDIR "$LOCALAPPDATA\Programs"
    ${EndIf}
    StrCpy $INSTDIR "$INSTDIR\${PRODUCT}"
    ${If} $Admin != 1
      ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${EndIf}
  ${EndIf}
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
  ${If} $CommandLineFolder != ""
    StrCpy $INSTDIR $CommandLineFolder
  ${EndIf}
FunctionEnd

; Sets $0 to 1 when $INSTDIR, made whole (GetFullPathNameW: no "..", no "/"), lies inside
; Program Files or Program Files (x86); $INSTDIR becomes that whole path.
Function CheckAllUsersFolder
  StrCpy $0 ""
  System::Call 'kernel32::GetFullPathNameW(w "$INSTDIR", i ${NSIS_MAX_STRLEN}, w .r1, p 0) i .r2'
  ${If} $2 = 0
  ${OrIf} $2 >= ${NSIS_MAX_STRLEN}
    Return
  ${EndIf}
  StrCpy $2 $1 1 -1
  ${If} $2 == "\"
    StrCpy $1 $1 -1
  ${EndIf}
  StrCpy $INSTDIR $1
  ${ForEach} $3 1 2 + 1
    ${If} $3 = 1
      StrCpy $4 "$PROGRAMFILES64\"
    ${Else}
      StrCpy $4 "$PROGRAMFILES32\"
    ${EndIf}
    StrLen $5 $4
    StrCpy $6 $1 $5
    StrLen $7 $1
    ${If} $6 == $4
    ${AndIf} $7 > $5
      StrCpy $0 1
    ${EndIf}
  ${Next}
FunctionEnd

; The first page: for this user or for everyone. Not shown when the command line chose.
Function ModePage
  ${If} $ModeGiven == 1
    Abort
  ${EndIf}
  !insertmacro MUI_HEADER_TEXT "Choose Installation Options" "Who should Vantrel be installed for?"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateLabel} 0 0 100% 30u \
    "Install Vantrel for you alone, in your own folders, or for everyone who uses this computer, in Program Files."
  Pop $0
  ${NSD_CreateRadioButton} 10u 40u -10u 12u "Only for &me (no administrator rights needed)"
  Pop $1
  ${NSD_CreateRadioButton} 10u 60u -10u 12u "For &everyone who uses this computer (asks for administrator rights)"
  Pop $ModePageAllUsers
  ${If} $AllUsers == 1
    ${NSD_Check} $ModePageAllUsers
  ${Else}
    ${NSD_Check} $1
  ${EndIf}
  nsDialogs::Show
FunctionEnd

; For everyone without the rights: the installer again, elevated, from the next page on; this
; one waits hidden and ends with its exit code. No to the prompt keeps this page.
Function ModePageLeave
  ${NSD_GetState} $ModePageAllUsers $0
  ${If} $0 <> ${BST_CHECKED}
    StrCpy $AllUsers ""
  ${ElseIf} $Admin == 1
    StrCpy $AllUsers 1
  ${Else}
    Call AllUsersParameters
    HideWindow
    Call RunElevated
    ${If} $R8 != ""
      SetErrorLevel $R8
      Quit
    ${EndIf}
    ShowWindow $HWNDPARENT ${SW_SHOW}
    ${If} $R7 <> 1223
      MessageBox MB_OK|MB_ICONSTOP \
        "Windows could not start the installer with administrator rights (error $R7), which it needs to install for everyone."
    ${EndIf}
    Abort
  ${EndIf}
  Call SetInstallMode
FunctionEnd

Function DirectoryPageLeave
  ${If} $AllUsers == 1
    Call CheckAllUsersFolder
    ${If} $0 != 1
      MessageBox MB_OK|MB_ICONEXCLAMATION \
        "$INSTDIR is outside Program Files.$\r$\n$\r$\nFor everyone on this computer, Vantrel installs into a folder in $PROGRAMFILES64, where only administrators can change its files."
      Abort
    ${EndIf}
  ${EndIf}
FunctionEnd
