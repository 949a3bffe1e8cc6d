quillox_add_test(tst_wildcard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wildcard.cpp)
