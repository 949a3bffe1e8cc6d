# Qt's own texts in Chinese (src/app/qttranslation.cpp), on both systems:
# on Linux from Qt's translations folder, on Windows from translations/
# beside the program, where the test gets its copy as the program does.
quillox_add_test(tst_qttranslation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qttranslation.cpp GUI)
target_link_libraries(tst_qttranslation PRIVATE quillox_startup)
if(WIN32)
    add_custom_command(TARGET tst_qttranslation POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:tst_qttranslation>/translations
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUILLOX_QT_TRANSLATION}
            $<TARGET_FILE_DIR:tst_qttranslation>/translations/qtbase_zh_CN.qm
        VERBATIM)
endif()

# The folder the program opens on (src/app/startfolder.cpp), on both systems.
quillox_add_test(tst_startfolder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startfolder.cpp)
target_link_libraries(tst_startfolder PRIVATE quillox_startup)

# Windows only: what Windows reads of quillox.exe without starting it, read
# back from the built program through Windows' own calls.
if(WIN32)
    quillox_add_test(tst_exeresources SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_exeresources.cpp)
    add_dependencies(tst_exeresources quillox)
    # Under Wine the host's / is drive Z:.
    set(drive)
    if(CMAKE_CROSSCOMPILING)
        set(drive Z:)
    endif()
    target_compile_definitions(tst_exeresources PRIVATE
        QUILLOX_EXE="${drive}$<TARGET_FILE:quillox>" QUILLOX_LICENSE="${drive}${PROJECT_SOURCE_DIR}/LICENSE")
    target_link_libraries(tst_exeresources PRIVATE version)
endif()
