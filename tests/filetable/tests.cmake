quillox_add_test(tst_filetable LIBRARY quillox_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filetable.cpp)
