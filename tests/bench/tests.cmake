# The benchmark's short mode (2,000 files) as a smoke test: it must run to its
# end and print its RESULT line. No timing is checked here.
add_test(NAME quillox_bench_quick
    COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:quillox-bench> -P ${PROJECT_SOURCE_DIR}/bench/smoke.cmake)
set_tests_properties(quillox_bench_quick PROPERTIES
    ENVIRONMENT "${QUILLOX_TEST_ENVIRONMENT}"
    TIMEOUT 300)

# README.md lists the keys of the RESULT line: the same, in the same order,
# as the benchmark's own table of figures.
add_test(NAME quillox_bench_readme_keys
    COMMAND ${CMAKE_COMMAND} -DBENCH=$<TARGET_FILE:quillox-bench> -DREADME=${PROJECT_SOURCE_DIR}/README.md
            -P ${PROJECT_SOURCE_DIR}/bench/readmekeys.cmake)
set_tests_properties(quillox_bench_readme_keys PROPERTIES
    ENVIRONMENT "${QUILLOX_TEST_ENVIRONMENT}"
    TIMEOUT 60)
