; Quillox's installer for Windows: quillox-<version>-windows-x64-setup.exe,
; made by cmake/WindowsInstaller.cmake with makensis. It installs the files
; of the zip once for the whole machine under Program Files\Quillox, puts
; an entry in the Start menu of every user, and an uninstall entry in
; Settings -> Apps; the uninstaller removes exactly what was installed.
;
; NSIS, because Debian carries it (the installer is made on the build
; machine, no Windows needed), it makes one self-contained .exe that needs
; nothing installed first, it is Unicode and its pages come in Simplified
; Chinese, and it is how qBittorrent, another Qt program, ships on Windows.
; (An MSI made with msitools' wixl has no pages of its own to show in
; Chinese.)
;
; makensis -INPUTCHARSET UTF8 -DVERSION=1.0 -DFILE_VERSION=1.0.0.0
;     -DCOPYRIGHT="Copyright (c) ..." -DICON=program.ico
;     -DLISTS=<the folder of make-file-lists.cmake's lists>
;     -DOUTFILE=setup.exe quillox.nsi

Unicode true
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true
ManifestSupportedOS all

!include LogicLib.nsh
!include MUI2.nsh
!include FileFunc.nsh

; The menu entry's name is the Linux desktop entry's Chinese name
; (packaging/com.example.quillox.desktop).
!define MENU_NAME "Quillox 文件批量改名"
!define MENU_ENTRY "$SMPROGRAMS\${MENU_NAME}.lnk"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillox"

Name "${MENU_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillox"
BrandingText "Tamsor"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
; The last page offers to start Quillox, ticked.
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "运行 Quillox"
!define MUI_FINISHPAGE_RUN_FUNCTION StartQuillox
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

VIProductVersion "${FILE_VERSION}"
VIFileVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductName" "Quillox"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileDescription" "Quillox 文件批量改名 安装程序"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "CompanyName" "Tamsor"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "ProductVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=${LANG_SIMPCHINESE} "LegalCopyright" "${COPYRIGHT}"

Function .onInit
    SetShellVarContext all
    SetRegView 64
    ; Where an earlier version was installed, unless /D= says otherwise.
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} $INSTDIR == "$PROGRAMFILES64\Quillox"
        StrCpy $INSTDIR $0
    ${EndIf}
FunctionEnd

; The installer runs as an administrator; the program is a user's tool and
; is started as the user of the desktop: Explorer, which runs as that user
; and not elevated, starts it as a double click would.
Function StartQuillox
    Exec '"$WINDIR\explorer.exe" "$INSTDIR\quillox.exe"'
FunctionEnd

Function un.onInit
    SetShellVarContext all
    SetRegView 64
FunctionEnd

Section "Quillox"
    !include "${LISTS}/install-files.nsh"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    ; The entry is every user's: it starts Quillox in its own folder, as
    ; Explorer does, and Quillox, started in its own folder, opens the
    ; Pictures folder of whoever starts it. (CreateShortCut takes the output
    ; folder as the entry's working folder.)
    SetOutPath $INSTDIR
    CreateShortCut "${MENU_ENTRY}" "$INSTDIR\quillox.exe" "" "$INSTDIR\quillox.exe" 0 SW_SHOWNORMAL "" \
        "一次为同一文件夹中的许多文件改名"

    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${MENU_NAME}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillox.exe,0"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Tamsor"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
    ${GetSize} "$INSTDIR" "/S=0K" $1 $2 $3
    WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $1
SectionEnd

Section "Uninstall"
    Delete "${MENU_ENTRY}"
    !include "${LISTS}/uninstall-files.nsh"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
