# The rename run killed with SIGKILL before and after each of its steps,
# then recovered. QUILLOX_CRASH_PLANS adds that many random plans,
# QUILLOX_CRASH_SEED sets the first one's seed.
# Unix only: the child is made with fork() and killed with SIGKILL.
quillox_add_test(tst_runcrash SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_runcrash.cpp UNIX_ONLY)
