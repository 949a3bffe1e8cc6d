# The Windows build. On Debian it is cross-built (toolchain-mingw64.cmake,
# scripts/build-windows.sh) and its programs, the tests among them, run under
# Wine: CTest starts each through wine-run.sh.
# quillox.exe at the top of the installed folder, its DLLs beside it.
set(CMAKE_INSTALL_BINDIR .)
# quillox.exe's resources: icon, version information, manifest (src/app).
enable_language(RC)

# Qt's own texts in Chinese (src/app/qttranslation.cpp) go with the program.
# Qt's translations are the same files on every system: where the Qt for
# Windows has none, Debian's (qt6-translations-l10n) are taken.
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_prefix ${qt_core_dll} DIRECTORY)
get_filename_component(qt_prefix ${qt_prefix}/.. ABSOLUTE)
find_file(QUILLOX_QT_TRANSLATION qtbase_zh_CN.qm
    PATHS ${qt_prefix}/translations /usr/share/qt6/translations
    NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)

if(CMAKE_CROSSCOMPILING)
    find_program(QUILLOX_WINE NAMES wine64 PATHS /usr/lib/wine REQUIRED)
    # Qt's DLLs are found through WINEPATH, Qt's plugins next to them.
    get_filename_component(QUILLOX_QT_BIN ${qt_core_dll} DIRECTORY)
    string(REPLACE "/" "\\" qt_bin_windows "Z:${QUILLOX_QT_BIN}")
    set(QUILLOX_DEFAULT_WINEPREFIX ${CMAKE_BINARY_DIR}/wineprefix)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/wine-run.sh.in ${CMAKE_BINARY_DIR}/wine-run.sh
        FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE
        @ONLY)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run.sh)
endif()
