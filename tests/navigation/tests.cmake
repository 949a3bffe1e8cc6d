quillox_add_test(tst_volumes SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_volumes.cpp)
quillox_add_test(tst_filtercombobox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filtercombobox.cpp WINDOWS)
quillox_add_test(tst_navigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_navigation.cpp WINDOWS)
