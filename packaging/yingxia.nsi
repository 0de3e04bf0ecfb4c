; The installer of 映匣, built by scripts/package.sh:
;   makensis -INPUTCHARSET UTF8 -DVERSION=x.y.z -DSTAGE=dir -DOUTFILE=file packaging/yingxia.nsi
; STAGE holds what is shipped: yingxia.exe, 使用说明.txt, ReadMe.txt, LICENSE.txt; yingxia.ico for
; the installer itself, and texts.nsh, the installer's texts in both languages generated from the
; program's language table (packaging/installer_texts.py).
;
; It speaks the program's language: Chinese when Windows speaks Chinese (any region) to the user,
; English otherwise; it asks nothing about it.
;
; It installs for the current user only, without administrator rights, into
; %LOCALAPPDATA%\Programs\映匣: the program keeps System.ini beside itself, which must stay
; writable for the user who runs it. Everything it registers is under HKEY_CURRENT_USER.

Target amd64-unicode
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel user

; The name of the folder and of the Run value, the same in every language.
!define NAME "映匣"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\yingxia"
!define MAIN_WINDOW_CLASS "YxMainWindow"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "$(YX_NameExplained) ${VERSION}"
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
; The first is the language of a Windows that speaks neither (.onInit picks Chinese itself).
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "SimpChinese"
!include "${STAGE}\texts.nsh"

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
!macro VersionTexts LANG TEXTS
  VIAddVersionKey /LANG=${LANG} "ProductName" "${NAME}"
  VIAddVersionKey /LANG=${LANG} "FileDescription" "${YX_${TEXTS}_InstallerDescription}"
  VIAddVersionKey /LANG=${LANG} "FileVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG} "ProductVersion" "${VERSION}"
  VIAddVersionKey /LANG=${LANG} "CompanyName" "${YX_${TEXTS}_Publisher}"
  VIAddVersionKey /LANG=${LANG} "LegalCopyright" "${YX_${TEXTS}_Copyright}"
!macroend
!insertmacro VersionTexts ${LANG_SIMPCHINESE} ZH
!insertmacro VersionTexts ${LANG_ENGLISH} EN

; Chinese for a Windows that speaks Chinese to the user in any region (zh-CN, zh-TW, zh-HK, ...),
; English for every other, as the program chooses: NSIS alone would match zh-CN only.
!macro ChooseLanguage
  System::Call 'kernel32::GetUserDefaultUILanguage() i .r0'
  IntOp $0 $0 & 0x3FF
  StrCpy $LANGUAGE ${LANG_ENGLISH}
  IntCmp $0 4 0 +2 +2
    StrCpy $LANGUAGE ${LANG_SIMPCHINESE}
!macroend

; A running copy holds yingxia.exe open and writes System.ini when it closes, so neither
; installing over it nor removing it can work: ask the user to close it first. A copy in the
; tray has its window too, hidden: FindWindow finds it.
; In .onInit the language strings still speak the language NSIS chose, so the box picks its own.
!macro RefuseWhileRunning
  FindWindow $0 "${MAIN_WINDOW_CLASS}"
  StrCmp $0 0 notRunning
    StrCmp $LANGUAGE ${LANG_SIMPCHINESE} 0 +3
      MessageBox MB_ICONEXCLAMATION|MB_OK "${YX_ZH_InstallerProgramRunning}" /SD IDOK
      Goto +2
      MessageBox MB_ICONEXCLAMATION|MB_OK "${YX_EN_InstallerProgramRunning}" /SD IDOK
    SetErrorLevel 2
    Quit
  notRunning:
!macroend

Function .onInit
  !insertmacro ChooseLanguage
  !insertmacro RefuseWhileRunning
FunctionEnd

Function un.onInit
  !insertmacro ChooseLanguage
  !insertmacro RefuseWhileRunning
FunctionEnd

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  ; System.ini is not shipped: installing over an older copy keeps the user's settings.
  File "${STAGE}\yingxia.exe"
  File "${STAGE}\使用说明.txt"
  File "${STAGE}\ReadMe.txt"
  File "${STAGE}\LICENSE.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  ; Named in the user's language; one installed before in the other language goes.
  Delete "$SMPROGRAMS\${YX_ZH_NameExplained}.lnk"
  Delete "$SMPROGRAMS\${YX_EN_NameExplained}.lnk"
  CreateShortcut "$SMPROGRAMS\$(YX_NameExplained).lnk" "$INSTDIR\yingxia.exe" "" "" 0 SW_SHOWNORMAL "" \
      "$(YX_ShortcutDescription)"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "$(YX_NameExplained)"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "$(YX_Publisher)"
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
  Delete "$INSTDIR\ReadMe.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${YX_ZH_NameExplained}.lnk"
  Delete "$SMPROGRAMS\${YX_EN_NameExplained}.lnk"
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
