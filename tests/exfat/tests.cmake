quillox_add_test(tst_exfatrename SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_exfatrename.cpp)
