quillox_add_test(tst_filetable SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filetable.cpp)
