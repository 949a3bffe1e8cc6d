# Bad input through the windows: odd names, special files, folders that
# change, texts far too long, names the file system refuses.
quillox_add_test(tst_badinput SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_badinput.cpp WINDOWS)
