quillox_add_test(tst_filerename SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filerename.cpp)
quillox_add_test(tst_renamerun SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_renamerun.cpp)
