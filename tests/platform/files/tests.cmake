quillox_add_test(tst_wildcard SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_wildcard.cpp)
quillox_add_test(tst_filelistbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filelistbox.cpp)
quillox_add_test(tst_nameorder SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nameorder.cpp)
quillox_add_test(tst_errordisplay SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_errordisplay.cpp GUI)
quillox_add_test(tst_fileextension SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_fileextension.cpp)
# Unix only: the requests are POSIX signals raised in the process.
quillox_add_test(tst_terminationrequests SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_terminationrequests.cpp UNIX_ONLY)
quillox_add_test(tst_workerpool SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_workerpool.cpp)
quillox_add_test(tst_folderbatches SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_folderbatches.cpp)
quillox_add_test(tst_localclock SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_localclock.cpp)
# Windows only: drive letters, their kinds and labels, Windows' ways of
# writing a folder (drive roots, shares, either slash) and paths past its
# 260 characters are Windows' own.
if(WIN32)
    quillox_add_test(tst_drives SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_drives.cpp)
    quillox_add_test(tst_folderpath_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_folderpath_win.cpp)
    quillox_add_test(tst_longpaths_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_longpaths_win.cpp GUI)
endif()
quillox_add_test(tst_strtoint SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_strtoint.cpp)
quillox_add_test(tst_filerename SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filerename.cpp)
quillox_add_test(tst_filtercombobox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filtercombobox.cpp GUI)
# Unix only: volumes read from the Linux mount table (mountinfo).
quillox_add_test(tst_volumes SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_volumes.cpp UNIX_ONLY)
quillox_add_test(tst_systempath SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_systempath.cpp)
