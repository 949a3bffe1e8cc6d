# Linux only: an exFAT image on a loop device, mounted through FUSE.
quillox_add_test(tst_exfatrename LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_exfatrename.cpp UNIX_ONLY)
