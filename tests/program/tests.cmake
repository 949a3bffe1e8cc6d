# The folder the program opens on (src/app/startfolder.cpp), on both systems.
quillox_add_test(tst_startfolder LIBRARY quillox_startup USES qxplatform_files
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_startfolder.cpp)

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
