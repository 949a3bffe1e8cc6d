# The house rules, checked on every test run instead of kept in memory.

# Tests wait on conditions, never on a fixed sleep. The real-window tests
# drive another process and poll it within a bounded wait: there a sleep
# must say why on its own line (UNAVOIDABLE).
add_test(NAME policy_no_fixed_sleeps_in_tests
    COMMAND sh -c "! grep -rnE '(QTest::)?qWait\\(|QThread::(m|u)?sleep|usleep\\(' --include=*.cpp --include=*.h . && ! grep -rnE 'sleep\\(' --include=*.py . | grep -v 'UNAVOIDABLE'"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests)

# The program starts no other program and hands nothing to a shell: no
# process, spawn, exec or system call anywhere in its sources.
add_test(NAME policy_no_external_programs_in_src
    COMMAND sh -c "! grep -rnE 'QProcess|popen[(]|posix_spawn|[^a-z_]exec(l|lp|le|v|vp|vpe|ve)[(]|[^a-z_]fork[(]|(^|[^:a-zA-Z_.>])system[(]|std::system[(]|(^|[^a-zA-Z_])::system[(]|QDesktopServices' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src)

# The floors are held by the compiler: each library reaches only its own
# headers and those of the libraries it links, through include roots that
# hold nothing else (cmake/QuilloxIncludeRoot.cmake). What the compiler
# can't see is checked here. An include in quotes is looked for beside the
# including file first, so a path that climbs out of its folder reaches
# any header of the tree.
add_test(NAME policy_no_include_climbs_out_of_its_folder
    COMMAND sh -c "! grep -rnE '#include \"\\.\\./' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src)

# The file table and the shared lists (quillox_core) share src/main with
# the main window's units (quillox_windows), whose headers they would find
# beside them: they include none of the folder's but their own.
add_test(NAME policy_file_table_reaches_no_window
    COMMAND sh -c "! grep -nE '#include \"' filetable.* shareddata.* | grep -vE '#include \"(filetable|shareddata)\\.h\"|#include \"platform/'"
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src/main)

# The rename dialog is reached from the main window, never the other way
# round: what it needs of the main window is handed to it. Both are
# quillox_windows, so the compiler lets such an include through.
add_test(NAME policy_rename_dialog_does_not_reach_the_main_window
    COMMAND sh -c "! grep -rnE '#include \"main/' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src/renamethem)

# The run engine needs no window: its library links no widgets, so neither
# the program's windows nor the platform's controls nor Qt's widget headers
# are found; only a header named with its Qt module would be (Qt's own root
# holds every module's folder).
add_test(NAME policy_run_engine_needs_no_window
    COMMAND sh -c "! grep -rnE '#include [\"<]QtWidgets/' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src/renamethem/run)

# Every C++ file as clang-format (the root's .clang-format) writes it.
find_program(QUILLOX_CLANG_FORMAT NAMES clang-format clang-format-14)
if(QUILLOX_CLANG_FORMAT)
    add_test(NAME policy_code_formatted
        COMMAND sh -c "find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs '${QUILLOX_CLANG_FORMAT}' --dry-run -Werror"
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
