quillox_add_test(tst_strtoint SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_strtoint.cpp)
quillox_add_test(tst_newname SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_newname.cpp)
quillox_add_test(tst_renamedialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_renamedialog.cpp WINDOWS)
