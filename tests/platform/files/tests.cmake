# The platform's file system (qxplatform_files).
quillox_add_test(tst_workerpool LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workerpool.cpp)
quillox_add_test(tst_folderbatches LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_folderbatches.cpp)
quillox_add_test(tst_localclock LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_localclock.cpp)
quillox_add_test(tst_filerename LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filerename.cpp)
quillox_add_test(tst_systempath LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_systempath.cpp)
# Unix only: the requests are POSIX signals raised in the process.
quillox_add_test(tst_terminationrequests LIBRARY qxplatform_files
                 SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_terminationrequests.cpp UNIX_ONLY)
# Unix only: volumes read from the Linux mount table (mountinfo).
quillox_add_test(tst_volumes LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_volumes.cpp UNIX_ONLY)
# Windows only: drive letters, their kinds and labels, and Windows' ways of
# writing a folder (drive roots, shares, either slash) are Windows' own.
# (Paths past its 260 characters: tst_longpaths_win, tests/gui.)
if(WIN32)
    quillox_add_test(tst_drives LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_drives.cpp)
    quillox_add_test(tst_folderpath_win LIBRARY qxplatform_files SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_folderpath_win.cpp)
endif()
