# The platform's rules of names and numbers (qxplatform_text).
quillox_add_test(tst_wildcard LIBRARY qxplatform_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wildcard.cpp)
quillox_add_test(tst_fileextension LIBRARY qxplatform_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fileextension.cpp)
quillox_add_test(tst_strtoint LIBRARY qxplatform_text SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_strtoint.cpp)
