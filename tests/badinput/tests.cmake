# Bad input through the windows: odd names, special files, folders that
# change, texts far too long, names the file system refuses.
# Unix only for now: its odd names are Unix bytes, its special files
# sockets and pipes, its read-only folder a matter of mode bits.
quillox_add_test(tst_badinput SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_badinput.cpp WINDOWS UNIX_ONLY)
