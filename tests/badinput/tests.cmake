# Bad input through the windows: odd names, special files, folders that
# change, texts far too long, names the file system refuses.
quillox_add_test(tst_badinput SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_badinput.cpp WINDOWS)

# The program starts no other program and hands nothing to a shell: no
# process, spawn, exec or system call anywhere in its sources.
add_test(NAME no_external_programs_in_src
    COMMAND sh -c "! grep -rnE 'QProcess|popen[(]|posix_spawn|[^a-z_]exec(l|lp|le|v|vp|vpe|ve)[(]|[^a-z_]fork[(]|(^|[^:a-zA-Z_.>])system[(]|std::system[(]|(^|[^a-zA-Z_])::system[(]|QDesktopServices' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src)
