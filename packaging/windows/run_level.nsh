; Included by vantrel.nsi: the rights a run holds, and asking Windows for administrator rights.
; Both programs start asInvoker (RequestExecutionLevel user): an administrator's account runs
; them with its limited token, a standard user's with theirs. Only an install or uninstall for
; everyone needs more, and then starts the same program again through ShellExecuteEx's "runas"
; verb, which makes Windows ask (UAC, or an administrator's password for a standard user).

!macro RUN_LEVEL_FUNCTIONS UN
; Sets $Admin to 1 when this process holds administrator rights: an elevated token, or an
; administrator's account without UAC. A limited token counts as no rights (IsUserAnAdmin asks
; CheckTokenMembership, which skips a group that is there for deny only).
Function ${UN}CheckAdmin
  System::Call 'shell32::IsUserAnAdmin() i .r0'
  ${If} $0 <> 0
    StrCpy $Admin 1
  ${Else}
    StrCpy $Admin ""
  ${EndIf}
FunctionEnd

; Starts this program again with administrator rights and the parameters in $R9, and waits for
; it to end, without a time limit: its exit code becomes this run's, so whoever waits for this
; process learns the result. Sets $R8 to that exit code, or to "" when it did not start, with
; Windows' error in $R7 (1223: the user answered No).
Function ${UN}RunElevated
  ; SHELLEXECUTEINFOW, 112 bytes on x64: fMask SEE_MASK_NOCLOSEPROCESS | SEE_MASK_NOASYNC, the
  ; window that the prompt belongs to, verb, file, parameters, nShow SW_SHOWNORMAL; hProcess
  ; is the last field.
  System::Call '*(i 112, i 0x140, p $HWNDPARENT, w "runas", w "$EXEPATH", w R9, p 0, i 1, i 0, p 0, p 0, p 0, p 0, i 0, i 0, p 0, p 0) p .r1'
  System::Call 'shell32::ShellExecuteExW(p r1) i .r2 ?e'
  Pop $R7
  StrCpy $R8 ""
  ${If} $2 <> 0
    System::Call '*$1(i, i, p, p, p, p, p, i, i, p, p, p, p, i, i, p, p .r3)'
    ${If} $3 P<> 0
      System::Call 'kernel32::WaitForSingleObject(p r3, i -1)'
      System::Call 'kernel32::GetExitCodeProcess(p r3, *i .r4) i .r2'
      System::Call 'kernel32::CloseHandle(p r3)'
      ${If} $2 <> 0
        StrCpy $R8 $4
      ${EndIf}
    ${EndIf}
    ; Started, but its end is not known: not a success to report.
    ${If} $R8 == ""
      StrCpy $R8 ${EXIT_ERROR}
    ${EndIf}
  ${EndIf}
  System::Free $1
FunctionEnd

; The end of a run that handed its work to an elevated one (RunElevated's $R8 and $R7): that
; run's exit code, or, when it did not start, 1 for No to the prompt, else a box and 2.
Function ${UN}EndAfterElevated
  ${If} $R8 != ""
    SetErrorLevel $R8
  ${ElseIf} $R7 = 1223
    SetErrorLevel ${EXIT_CANCELLED}
  ${Else}
    MessageBox MB_OK|MB_ICONSTOP \
      "Windows could not start $(^Name) with administrator rights (error $R7), which it needs for everyone on this computer. Nothing was changed." \
      /SD IDOK
    SetErrorLevel ${EXIT_ERROR}
  ${EndIf}
  Quit
FunctionEnd
!macroend

!insertmacro RUN_LEVEL_FUNCTIONS ""
!insertmacro RUN_LEVEL_FUNCTIONS "un."
