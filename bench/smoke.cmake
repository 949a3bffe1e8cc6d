# Runs `quillox-bench --quick` (in the users' locale and in C, one run each)
# and passes only when it ends with exit code 0 and its last line is the
# RESULT line of both runs. The figures themselves are not judged.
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
if(NOT last_line MATCHES "^RESULT locales=zh_CN.UTF-8,C.UTF-8 .* paced_cpu_pct_zh_cn=[0-9.]+ .* paced_cpu_pct_c=[0-9.]+ .*ratio_table1_cpu_to_c_2k_zh_cn=[0-9.]+ status=ok$")
    message(FATAL_ERROR "quillox-bench --quick did not end with its RESULT line; it ended with: ${last_line}")
endif()
