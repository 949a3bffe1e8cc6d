# The run engine (quillox_run): the new names and their problems, the run,
# its journal, its recovery and its report; its survival of kills and power
# cuts in crash/.
quillox_add_test(tst_newname LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_newname.cpp)
quillox_add_test(tst_renamerun LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_renamerun.cpp)
quillox_add_test(tst_problemsearch LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_problemsearch.cpp)
quillox_add_test(tst_runrecovery LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_runrecovery.cpp)
quillox_add_test(tst_runjournal LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_runjournal.cpp)
quillox_add_test(tst_runreport LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_runreport.cpp)
quillox_add_test(tst_namefault LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_namefault.cpp)
quillox_add_test(tst_ownprogram LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ownprogram.cpp)

# A disk whose clock lags this machine's (a file server's, a card stamped by
# another computer): the recovery's test of placeholders run again with the
# process's clock set ahead by libfaketime, the disk's times left as they are.
# Not in a sanitizer build, whose runtime must be the first library loaded.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
    find_file(QUILLOX_FAKETIME libfaketimeMT.so.1 PATHS /usr/lib/${CMAKE_LIBRARY_ARCHITECTURE}/faketime NO_DEFAULT_PATH)
    if(NOT QUILLOX_FAKETIME)
        message(FATAL_ERROR "libfaketime is missing: run scripts/install-deps.sh")
    endif()
    add_test(NAME tst_runrecovery_clock_ahead COMMAND tst_runrecovery placeholderDatedByTheFoldersClock)
    set_tests_properties(tst_runrecovery_clock_ahead PROPERTIES
        ENVIRONMENT "${QUILLOX_TEST_ENVIRONMENT};XDG_STATE_HOME=${CMAKE_CURRENT_BINARY_DIR}/state/tst_runrecovery_clock_ahead;LD_PRELOAD=${QUILLOX_FAKETIME};FAKETIME=+10s;NO_FAKE_STAT=1;FAKETIME_DONT_RESET=1"
        FAIL_REGULAR_EXPRESSION "SKIP"
        TIMEOUT 120)
endif()
