# The rename run killed with SIGKILL before and after each of its steps and
# each of its file calls, its recovery killed at each of its calls, and each
# call made to fail; then recovered. QUILLOX_CRASH_PLANS adds that many
# random plans, QUILLOX_CRASH_SEED sets the first one's seed, and
# QUILLOX_CRASH_CALLS=all puts every plan through every call (by hand).
# Unix only: the child is made with fork() and killed with SIGKILL.
quillox_add_test(tst_runcrash LIBRARY quillox_run USES qxplatform_listing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_runcrash.cpp
                 UNIX_ONLY)
# Every state a power cut can leave when the folder and the journal are on
# two disks, each recovered. No child process: it runs on Windows too (by
# the system's rename alone, the only way there). Its thousands of small
# folders are made in memory where Linux has it: the test plays what a disk
# keeps, and the syncs of a real one would only cost a minute.
if(NOT WIN32 AND IS_DIRECTORY /dev/shm)
    quillox_add_test(tst_powercut LIBRARY quillox_run USES qxplatform_listing
                     SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_powercut.cpp ENVIRONMENT TMPDIR=/dev/shm)
else()
    quillox_add_test(tst_powercut LIBRARY quillox_run USES qxplatform_listing
                     SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_powercut.cpp)
endif()

# Two runs on one folder at once, one of them killed with SIGKILL, and the
# recovery of a third start while the other still runs.
# Unix only: the runs are child processes made with fork(), driven through
# pipes and killed with SIGKILL.
quillox_add_test(tst_twoprograms LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_twoprograms.cpp UNIX_ONLY)

# The rename run ended by TerminateProcess before and after each of its
# steps, then recovered. Windows only: the test starts itself again as the
# child and ends it with QProcess::kill(); Unix has tst_runcrash.
if(WIN32)
    quillox_add_test(tst_runcrash_win LIBRARY quillox_run USES qxplatform_listing
                     SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_runcrash_win.cpp)
endif()
