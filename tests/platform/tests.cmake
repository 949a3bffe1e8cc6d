quillox_add_test(tst_wildcard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wildcard.cpp)
quillox_add_test(tst_filelistbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filelistbox.cpp)
quillox_add_test(tst_nameorder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nameorder.cpp)
quillox_add_test(tst_nameorder_zh SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nameorder_zh.cpp
    ENVIRONMENT LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8)
quillox_add_test(tst_errordisplay SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_errordisplay.cpp WINDOWS)
quillox_add_test(tst_fileextension SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fileextension.cpp)
quillox_add_test(tst_terminationrequests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_terminationrequests.cpp)
