; Included by vantrel.nsi: which folder the uninstaller works on, and the copy of it that
; removes uninstall.exe afterwards.
;
; The folder is the one uninstall.exe runs from: $EXEDIR, which must be the folder _?= names
; (the entry's strings end in it, so that whoever runs them waits for the result). Before
; anything is removed, that folder must hold this install: this program as its uninstall.exe,
; vantrel.exe (unless an earlier uninstall already removed the files), and an "Apps & features"
; entry whose InstallLocation names that same folder. For everyone the entry is HKLM's, which
; only administrators can write; for this user, HKCU's. When they do not agree, nothing is
; changed: a box says what was found, or, silent, exit code 5. The registry never decides what
; to delete: it can only refuse.

Var NotOurs         ; why the folder is not this uninstaller's install, or ""
Var ElevatedFrom    ; the process id of the run without rights that started this one, or ""
Var ElevatedHandle  ; a handle of that process, inheritable, or ""

; NSIS takes everything after the last " _?=" as the folder, so a switch appended to the
; entry's string (a deployment script's " /S") lands in $INSTDIR, its "/" dropped. Read from the
; command line as it was given: no folder name holds "/" (Windows reads it as a separator), so
; the folder ends where " /" first appears; what follows goes to $R1. (NSIS itself has seen the
; /S: it reads switches on the whole line.)
Function un.SplitFolderAndSwitches
  StrCpy $R1 ""
  System::Call 'kernel32::GetCommandLineW() w .r0'
  StrLen $1 $0
  IntOp $2 $1 - 4
  ${DoWhile} $2 >= 0
    StrCpy $3 $0 4 $2
    ${If} $3 == " _?="
      ${Break}
    ${EndIf}
    IntOp $2 $2 - 1
  ${Loop}
  ${If} $2 >= 0
    ; In $4, not $INSTDIR: NSIS drops a "/" from anything written there.
    IntOp $2 $2 + 4
    StrCpy $4 $0 "" $2
    StrLen $1 $4
    StrCpy $2 0
    ${DoWhile} $2 < $1
      StrCpy $3 $4 2 $2
      ${If} $3 == " /"
        IntOp $3 $2 + 1
        StrCpy $R1 $4 "" $3
        StrCpy $4 $4 $2
        ${Break}
      ${EndIf}
      IntOp $2 $2 + 1
    ${Loop}
    StrCpy $INSTDIR $4
  ${EndIf}
  ; _?= as NSIS's own copy in %TEMP% gets it ends in a backslash.
  StrCpy $2 $INSTDIR 1 -1
  ${If} $2 == "\\"
    StrCpy $INSTDIR $INSTDIR -1
  ${EndIf}
FunctionEnd

; $0: the entry's InstallLocation in SHCTX, without a final backslash.
Function un.ReadInstallLocation
  ReadRegStr $0 SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  StrCpy $1 $0 1 -1
  ${If} $1 == "\"
    StrCpy $0 $0 -1
  ${EndIf}
FunctionEnd

; Sets $NotOurs to what disagrees, or "" when $INSTDIR holds this uninstaller's install.
Function un.CheckOwnFolder
  StrCpy $NotOurs ""
  ${If} $EXEPATH != "$INSTDIR\${UNINSTALLER}"
    StrCpy $NotOurs "This uninstaller is $EXEPATH, not that folder's ${UNINSTALLER}."
    Return
  ${EndIf}
  Call un.ReadInstallLocation
  ${If} $0 == ""
    ${If} $AllUsers == 1
      StrCpy $NotOurs "No Apps & features entry of Vantrel for everyone names that folder."
    ${Else}
      StrCpy $NotOurs "No Apps & features entry of Vantrel for you names that folder."
    ${EndIf}
  ${ElseIf} $0 != $INSTDIR
    StrCpy $NotOurs "The Apps & features entry of Vantrel names $0 instead."
  ${ElseIfNot} ${FileExists} "$INSTDIR\vantrel.exe"
    ReadRegDWORD $1 SHCTX "${UNINSTALL_KEY}" "${PARTLY_REMOVED}"
    ${If} $1 <> 1
      StrCpy $NotOurs "That folder holds no vantrel.exe."
    ${EndIf}
  ${EndIf}
FunctionEnd

Function un.onInit
  ${GetParameters} $R0
  Call un.SplitFolderAndSwitches
  StrCpy $R0 "$R0 $R1"
  ClearErrors
  ${GetOptions} $R0 "/RemoveAfter=" $R2
  ${IfNot} ${Errors}
    Call un.RemoveAfter
    Quit
  ${EndIf}

  ; uninstall.exe started without _?= (from Explorer, say): NSIS ran this copy of it from a
  ; folder %TEMP%\~nsu<n>.tmp with _?= naming the folder it came from. The folder's own
  ; uninstall.exe, in place, does the work, with the checks below.
  ${If} $EXEDIR != $INSTDIR
  ${AndIf} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    StrLen $1 "$TEMP\~nsu"
    StrCpy $0 $EXEDIR $1
    StrCpy $2 $EXEDIR "" -4
    ${If} $0 == "$TEMP\~nsu"
    ${AndIf} $2 == ".tmp"
      Exec '"$INSTDIR\${UNINSTALLER}" $R0 _?=$INSTDIR'
      Quit
    ${EndIf}
  ${EndIf}

  Call un.CheckAdmin
  ; For everyone when HKLM's entry names this folder, whatever the switches say: the entry of
  ; an install for everyone is one only administrators can write. Else for this user.
  StrCpy $AllUsers ""
  SetShellVarContext all
  Call un.ReadInstallLocation
  ${If} $0 == $INSTDIR
    StrCpy $AllUsers 1
  ${EndIf}
  ${If} $AllUsers == 1
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}

  StrCpy $NotOurs ""
  ${If} $EXEDIR != $INSTDIR
    StrCpy $NotOurs "This uninstaller runs from $EXEDIR, not from that folder."
  ${Else}
    Call un.CheckOwnFolder
  ${EndIf}
  ${If} $NotOurs != ""
    MessageBox MB_OK|MB_ICONSTOP \
      "There is no installation of Vantrel to remove in$\r$\n$INSTDIR$\r$\n$\r$\n$NotOurs$\r$\n$\r$\nNothing was changed." \
      /SD IDOK
    SetErrorLevel ${EXIT_REFUSED}
    Quit
  ${EndIf}

  ClearErrors
  ${GetOptions} $R0 "/ElevatedFrom=" $ElevatedFrom
  ${If} ${Errors}
    StrCpy $ElevatedFrom ""
  ${EndIf}
  ${If} $AllUsers == 1
  ${AndIf} $Admin != 1
    ${If} $ElevatedFrom != ""
      ; Started with the rights asked for, and still without them: no second prompt.
      StrCpy $R8 ""
      StrCpy $R7 5 ; ERROR_ACCESS_DENIED
      Call un.EndAfterElevated
    ${EndIf}
    System::Call 'kernel32::GetCurrentProcessId() i .r0'
    StrCpy $R9 "/AllUsers /ElevatedFrom=$0"
    ${If} ${Silent}
      StrCpy $R9 "$R9 /S"
    ${EndIf}
    StrCpy $R9 "$R9 _?=$INSTDIR"
    Call un.RunElevated
    Call un.EndAfterElevated
  ${EndIf}
  ; The run without rights that started this one holds uninstall.exe until this one ends (it
  ; waits for it): the copy that removes uninstall.exe waits for both.
  StrCpy $ElevatedHandle ""
  ${If} $ElevatedFrom != ""
    System::Call 'kernel32::OpenProcess(i 0x100000, i 1, i $ElevatedFrom) p .r0'
    ${If} $0 P<> 0
      StrCpy $ElevatedHandle $0
    ${EndIf}
  ${EndIf}
FunctionEnd

; Starts the copy of this program that removes uninstall.exe, the entry and the folder once
; this process has ended. It gets a handle of this process (inherited: a process id could name
; another process by the time it looks) and waits on it without a time limit, so the finish
; page may stay open as long as the person likes. Sets $0 to 1 when it started.
Function un.StartRemover
  StrCpy $0 ""
  InitPluginsDir
  ClearErrors
  CopyFiles /SILENT /FILESONLY "$EXEPATH" "$PLUGINSDIR\${UNINSTALLER}"
  ${If} ${Errors}
    Return
  ${EndIf}
  ; DuplicateHandle(self, self, self, &h, SYNCHRONIZE, inheritable)
  System::Call 'kernel32::GetCurrentProcess() p .r1'
  System::Call 'kernel32::DuplicateHandle(p r1, p r1, p r1, *p .r2, i 0x100000, i 1, i 0) i .r3'
  ${If} $3 = 0
    Return
  ${EndIf}
  StrCpy $R9 '"$PLUGINSDIR\${UNINSTALLER}" /RemoveAfter=$2'
  ${If} $ElevatedHandle != ""
    StrCpy $R9 "$R9 /AlsoAfter=$ElevatedHandle"
  ${EndIf}
  ${If} $AllUsers == 1
    StrCpy $R9 "$R9 /AllUsers"
  ${Else}
    StrCpy $R9 "$R9 /CurrentUser"
  ${EndIf}
  StrCpy $R9 "$R9 _?=$INSTDIR"
  ; STARTUPINFOW (104 bytes, zeroed, cb set) and PROCESS_INFORMATION (24); handles inherited;
  ; the working folder %TEMP%, so that the copy holds nothing in the folder it removes.
  System::Alloc 104
  Pop $4
  System::Call '*$4(i 104)'
  System::Alloc 24
  Pop $5
  System::Call 'kernel32::CreateProcessW(p 0, w R9, p 0, p 0, i 1, i 0, p 0, w "$TEMP", p r4, p r5) i .r3'
  ${If} $3 <> 0
    System::Call '*$5(p .r6, p .r7)'
    System::Call 'kernel32::CloseHandle(p r6)'
    System::Call 'kernel32::CloseHandle(p r7)'
    StrCpy $0 1
  ${EndIf}
  System::Free $4
  System::Free $5
FunctionEnd

; The copy's work (/RemoveAfter=<handle> [/AlsoAfter=<handle>] /AllUsers|/CurrentUser
; _?=<folder>): waits until the uninstaller (and the run that started it elevated) has ended,
; then removes uninstall.exe and, once it is gone, the entry, if it still names this folder,
; and the folder, if empty. Quietly: the uninstaller reported the outcome already. Should
; uninstall.exe stay (a program holds it), so does the entry, to uninstall again.
Function un.RemoveAfter
  System::Call 'kernel32::WaitForSingleObject(p R2, i -1)'
  ClearErrors
  ${GetOptions} $R0 "/AlsoAfter=" $0
  ${IfNot} ${Errors}
    System::Call 'kernel32::WaitForSingleObject(p r0, i -1)'
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/AllUsers" $0
  ${IfNot} ${Errors}
    SetShellVarContext all
  ${Else}
    SetShellVarContext current
  ${EndIf}
  Delete "$INSTDIR\${UNINSTALLER}"
  ${IfNot} ${FileExists} "$INSTDIR\${UNINSTALLER}"
    Call un.ReadInstallLocation
    ${If} $0 == $INSTDIR
      DeleteRegKey SHCTX "${UNINSTALL_KEY}"
    ${EndIf}
    RMDir "$INSTDIR"
  ${EndIf}
FunctionEnd
