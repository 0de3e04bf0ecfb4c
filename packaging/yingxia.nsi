; The installer of 映匣, built by scripts/package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DSTAGE=dir -DOUTFILE=file packaging/yingxia.nsi
; STAGE holds what is shipped: yingxia.exe, 使用说明.txt, LICENSE.txt, and yingxia.ico for the
; installer itself.
;
; It installs for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\映匣: the program keeps System.ini beside itself, which must stay
; writable for the user who runs it. Everything it registers is under HKEY_CURRENT_USER.

Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

!define NAME "映匣"
!define PUBLISHER "映匣 (yingxia) contributors"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\yingxia"
!define MAIN_WINDOW_CLASS "YxMainWindow"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "${NAME} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${NAME}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${NAME} ${VERSION}"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${STAGE}\yingxia.ico"
!define MUI_UNICON "${STAGE}\yingxia.ico"
!define MUI_FINISHPAGE_RUN "$INSTDIR\yingxia.exe"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "${NAME}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "${NAME} 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "Copyright © 2026 ${PUBLISHER}. MIT License."

; A running copy holds yingxia.exe open and writes System.ini when it closes, so neither
; installing over it nor removing it can work: ask the user to close it first. A copy in the
; tray has its window too, hidden: FindWindow finds it.
!macro RefuseWhileRunning
  FindWindow $0 "${MAIN_WINDOW_CLASS}"
  StrCmp $0 0 +4
    MessageBox MB_ICONEXCLAMATION|MB_OK "${NAME} 正在运行，请先关闭它（窗口的关闭按钮，或托盘图标菜单中的“退出”），再重新运行本程序。" /SD IDOK
    SetErrorLevel 2
    Quit
!macroend

Function .onInit
  !insertmacro RefuseWhileRunning
FunctionEnd

Function un.onInit
  !insertmacro RefuseWhileRunning
FunctionEnd

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  ; System.ini is not shipped: installing over an older copy keeps the user's settings.
  File "${STAGE}\yingxia.exe"
  File "${STAGE}\使用说明.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\${NAME}.lnk" "$INSTDIR\yingxia.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${NAME}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\yingxia.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

; Removes exactly what was installed, plus System.ini and the log. The folder goes only if it is then empty:
; a save folder given as a relative path lies inside it, and saved pictures are never deleted.
Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\yingxia.exe"
  Delete "$INSTDIR\System.ini"
  Delete "$INSTDIR\yingxia.log"
  Delete "$INSTDIR\yingxia.1.log"
  Delete "$INSTDIR\使用说明.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${NAME}.lnk"
  ; Start with Windows: the value goes only when it starts the program of this folder, quoted
  ; or not (StrCmp ignores case); one that starts a portable copy elsewhere is that copy's.
  ReadRegStr $0 HKCU "${RUN_KEY}" "${NAME}"
  StrCpy $1 '"$INSTDIR\'
  StrLen $2 $1
  StrCpy $3 $0 $2
  StrCmp $3 $1 removeRun
  StrCpy $1 '$INSTDIR\'
  StrLen $2 $1
  StrCpy $3 $0 $2
  StrCmp $3 $1 removeRun keepRun
  removeRun:
    DeleteRegValue HKCU "${RUN_KEY}" "${NAME}"
  keepRun:
  ; Last, so that a gone entry means the uninstaller has finished.
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
