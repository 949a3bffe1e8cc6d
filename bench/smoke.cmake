# Runs `quillox-bench --quick` and passes only when it ends with exit code 0
# and its last line is the RESULT line. The figures themselves are not judged.
#   cmake -DBENCH=<path of quillox-bench> -P smoke.cmake
if(NOT BENCH)
    message(FATAL_ERROR "BENCH is not set")
endif()
execute_process(COMMAND "${BENCH}" --quick
    OUTPUT_VARIABLE output ECHO_OUTPUT_VARIABLE
    RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
    message(FATAL_ERROR "quillox-bench --quick ended with: ${result}")
endif()
string(STRIP "${output}" output)
string(REGEX MATCH "[^\n]*$" last_line "${output}")
if(NOT last_line MATCHES "^RESULT .* paced_cpu_pct=[0-9.]+ status=ok$")
    message(FATAL_ERROR "quillox-bench --quick did not end with its RESULT line; it ended with: ${last_line}")
endif()
