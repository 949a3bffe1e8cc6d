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

# The platform layer knows nothing of the program built on it, and each of
# its libraries nothing of those above it. Its include roots make the
# compiler refuse such an include (src/platform/CMakeLists.txt); what the
# compiler can't see is a path that climbs out of the library's folder.
add_test(NAME policy_platform_knows_nothing_of_quillox
    COMMAND sh -c "! grep -rnE '#include \"(\\.\\./|(app|main|renamethem|about|resources)/)' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src/platform)

# The rename dialog is reached from the main window, never the other way
# round: what it needs of the main window is handed to it.
add_test(NAME policy_rename_dialog_does_not_reach_the_main_window
    COMMAND sh -c "! grep -rnE '#include \"(app|main)/' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src/renamethem)

# The run engine needs no window: neither the program's windows nor the
# platform's controls (its library links no widgets, so Qt's widget headers
# are not found either).
add_test(NAME policy_run_engine_needs_no_window
    COMMAND sh -c "! grep -rnE '#include [\"<](\\.\\./|app/|main/|about/|renamethem/rename|platform/controls/|QtWidgets|QWidget)' ."
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/src/renamethem/run)

# Every C++ file as clang-format (the root's .clang-format) writes it.
find_program(QUILLOX_CLANG_FORMAT NAMES clang-format clang-format-14)
if(QUILLOX_CLANG_FORMAT)
    add_test(NAME policy_code_formatted
        COMMAND sh -c "find src tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs '${QUILLOX_CLANG_FORMAT}' --dry-run -Werror"
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR})
endif()
