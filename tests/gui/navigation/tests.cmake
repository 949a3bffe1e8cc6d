set(navigation_support ${CMAKE_CURRENT_LIST_DIR}/navigationtest.cpp ${CMAKE_CURRENT_LIST_DIR}/navigationtest.h)
quillox_add_test(tst_navigation SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_navigation.cpp ${navigation_support} GUI)
# Unix only: the pane's path from "/", a folder kept out by its mode bits, a
# shown folder removed (Windows keeps the current folder in place) and
# volumes that are mount points; the Windows form of the volume box (drive
# letters) is tested by tst_drives (tests/platform/files).
quillox_add_test(tst_navigation_unix SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_navigation_unix.cpp ${navigation_support}
                 GUI UNIX_ONLY)
