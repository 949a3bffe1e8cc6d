# The Windows installer, quillox-<version>-windows-x64-setup.exe in the
# build folder, made with NSIS's makensis from packaging/windows/quillox.nsi
# out of exactly the files the zip holds (WindowsBundle.cmake), installed
# here into installer/files first. scripts/build-windows.sh puts it beside
# the zip.
if(CMAKE_CROSSCOMPILING)
    find_program(QUILLOX_MAKENSIS makensis REQUIRED) # Debian's nsis
else()
    find_program(QUILLOX_MAKENSIS makensis)
    if(NOT QUILLOX_MAKENSIS)
        message(STATUS "No makensis: no installer, only the folder that `cmake --install` fills")
        return()
    endif()
endif()

set(QUILLOX_INSTALLER ${CMAKE_BINARY_DIR}/quillox-${PROJECT_VERSION}-windows-x64-setup.exe)
set(installer_dir ${CMAKE_BINARY_DIR}/installer)
set(installer_files ${installer_dir}/files)
set(installer_script ${PROJECT_SOURCE_DIR}/packaging/windows/quillox.nsi)
set(file_lists_script ${PROJECT_SOURCE_DIR}/packaging/windows/make-file-lists.cmake)
get_target_property(installer_icon quillox QUILLOX_ICON_FILE)
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE installer_copyright REGEX "^Copyright " LIMIT_COUNT 1)
add_custom_command(OUTPUT ${QUILLOX_INSTALLER}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${installer_files}
    COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${installer_files} --strip
    COMMAND ${CMAKE_COMMAND} -DFILES=${installer_files} -DOUTPUT_DIR=${installer_dir} -P ${file_lists_script}
    COMMAND ${QUILLOX_MAKENSIS} -V2 -INPUTCHARSET UTF8
        -DVERSION=${PROJECT_VERSION} -DFILE_VERSION=${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.0.0
        -DCOPYRIGHT=${installer_copyright} -DICON=${installer_icon} -DLISTS=${installer_dir}
        -DOUTFILE=${QUILLOX_INSTALLER} ${installer_script}
    DEPENDS quillox ${installer_script} ${file_lists_script} ${installer_icon} ${QUILLOX_QT_TRANSLATION}
        ${PROJECT_SOURCE_DIR}/cmake/WindowsBundle.cmake
    COMMENT "Making quillox-${PROJECT_VERSION}-windows-x64-setup.exe with makensis"
    VERBATIM)
add_custom_target(quillox_installer ALL DEPENDS ${QUILLOX_INSTALLER})

if(BUILD_TESTING AND CMAKE_CROSSCOMPILING)
    # Installed into a fresh Wine prefix, started from its menu entry,
    # uninstalled: in an X server of its own (tests/e2e/session.py), for
    # the program's window to show.
    add_test(NAME windows_installer_installs_starts_uninstalls
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/e2e/session.py --no-window-manager --timeout 500 --
            /usr/bin/python3 ${PROJECT_SOURCE_DIR}/packaging/windows/test-installer.py
            --installer ${QUILLOX_INSTALLER} --files ${installer_files} --version ${PROJECT_VERSION}
            --wine ${QUILLOX_WINE})
    set_tests_properties(windows_installer_installs_starts_uninstalls PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
    # The zip's files unpacked in a fresh Wine prefix and the program opened
    # in its own folder, as from Explorer: every row it shows renamed, the
    # program's own files untouched, the program started again.
    add_test(NAME windows_zip_program_keeps_itself
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/e2e/session.py --no-window-manager --timeout 500 --
            /usr/bin/python3 ${PROJECT_SOURCE_DIR}/packaging/windows/test-zip.py
            --files ${installer_files} --wine ${QUILLOX_WINE})
    set_tests_properties(windows_zip_program_keeps_itself PROPERTIES
        TIMEOUT 600
        ENVIRONMENT "PYTHONDONTWRITEBYTECODE=1")
endif()
