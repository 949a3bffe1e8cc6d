# Unix only: volumes read from the Linux mount table (mountinfo).
quillox_add_test(tst_volumes SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_volumes.cpp UNIX_ONLY)
quillox_add_test(tst_filtercombobox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filtercombobox.cpp WINDOWS)
# Unix only for now: its volumes are mount points under "/" and a folder
# kept out by its mode bits; the Windows form (drive letters, access lists)
# is still to be written.
quillox_add_test(tst_navigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_navigation.cpp WINDOWS UNIX_ONLY)
