# The rename dialog, through the windows as the program makes them.
quillox_add_test(tst_renamedialog SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_renamedialog.cpp GUI)
