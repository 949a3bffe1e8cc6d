# Bad input through the windows: odd names, files replaced under the
# program, texts far too long, names the file system refuses.
set(badinput_support ${CMAKE_CURRENT_LIST_DIR}/badinputwindows.cpp ${CMAKE_CURRENT_LIST_DIR}/badinputwindows.h)
quillox_add_test(tst_badinput SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_badinput.cpp ${badinput_support} GUI)
# Unix only: names of control characters, trailing blanks and bytes that are
# not UTF-8, sockets and pipes, a folder kept from writing by its mode bits,
# a shown folder taken away (Windows keeps the current folder in place).
quillox_add_test(tst_badinput_unix SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_badinput_unix.cpp ${badinput_support} GUI
                 UNIX_ONLY)
# Windows only: hidden, system and read-only attributes, characters a
# Windows name refuses.
if(WIN32)
    quillox_add_test(tst_badinput_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_badinput_win.cpp ${badinput_support}
                     GUI)
endif()
