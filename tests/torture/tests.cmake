# Random batches through the rename run with another program at work between
# its steps. QUILLOX_TORTURE_BATCHES sets the count (2,000 by default),
# QUILLOX_TORTURE_SEED replays one batch and prints its story.
quillox_add_test(tst_renametorture LIBRARY quillox_run SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_renametorture.cpp)
