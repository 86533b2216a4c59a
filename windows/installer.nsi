; The Windows installer: a per-user install that needs no administrator.
; makensis -DVERSION=<version> -DPROGRAM_FOLDER=<folder of flowtally.exe and
; help.html> -DOUTFILE=<setup.exe> installer.nsi
; 64-bit like the program it installs (and so Wine without its 32-bit half runs it).
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Flowtally"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

Name "Flowtally"
OutFile "${OUTFILE}"
; The user's own programs folder: writable without an administrator.
InstallDir "$LOCALAPPDATA\Programs\Flowtally"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey "ProductName" "Flowtally"
VIAddVersionKey "FileDescription" "Flowtally setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Flowtally developers"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Flowtally"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${PROGRAM_FOLDER}\flowtally.exe"
  File "${PROGRAM_FOLDER}\help.html"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\Flowtally.lnk" "$INSTDIR\flowtally.exe"
  ; The system's list of programs, for this user.
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Flowtally"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "Flowtally"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\flowtally.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Everything the installer put there and the Run value; the data folder
; (%APPDATA%\Flowtally) with the user's account stays.
Section "Uninstall"
  SetShellVarContext current
  Delete "$INSTDIR\flowtally.exe"
  Delete "$INSTDIR\help.html"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Flowtally.lnk"
  DeleteRegValue HKCU "${RUN_KEY}" "Flowtally"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
