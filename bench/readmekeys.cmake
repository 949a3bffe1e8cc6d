# Passes only when README.md lists the keys of the benchmark's RESULT line
# as the benchmark has them: the keys `quillox-bench --list-keys` prints,
# against the words in backquotes from "`RESULT key=value" up to
# "`status=ok`" in the README. Tells what is missing on each side.
#   cmake -DBENCH=<path of quillox-bench> -DREADME=<path of README.md> -P readmekeys.cmake
if(NOT BENCH OR NOT README)
    message(FATAL_ERROR "BENCH and README must be set")
endif()
execute_process(COMMAND "${BENCH}" --list-keys
    OUTPUT_VARIABLE output
    RESULT_VARIABLE result)
if(NOT result STREQUAL "0")
    message(FATAL_ERROR "quillox-bench --list-keys ended with: ${result}")
endif()
string(STRIP "${output}" output)
string(REPLACE "\n" ";" bench_keys "${output}")
if(NOT bench_keys)
    message(FATAL_ERROR "quillox-bench --list-keys printed no key")
endif()

file(READ "${README}" readme)
set(opening "`RESULT key=value")
set(closing "`status=ok`")
string(FIND "${readme}" "${opening}" begin)
string(FIND "${readme}" "${closing}" end)
if(begin LESS 0 OR end LESS begin)
    message(FATAL_ERROR "${README} has no list of the RESULT line's keys from \"${opening}\" to \"${closing}\"")
endif()
math(EXPR length "${end} - ${begin}")
string(SUBSTRING "${readme}" ${begin} ${length} list)
string(REGEX MATCHALL "`[a-z][a-z0-9_]*`" quoted "${list}")
string(REPLACE "`" "" readme_keys "${quoted}")

set(not_in_readme ${bench_keys})
set(not_in_bench ${readme_keys})
if(readme_keys)
    list(REMOVE_ITEM not_in_readme ${readme_keys})
endif()
list(REMOVE_ITEM not_in_bench ${bench_keys})
if(not_in_readme OR not_in_bench)
    foreach(side IN ITEMS not_in_readme not_in_bench)
        if(NOT ${side})
            set(${side} "(none)")
        endif()
        list(JOIN ${side} ", " ${side})
    endforeach()
    message(FATAL_ERROR "README.md's list of the RESULT line's keys differs from quillox-bench's:\n"
        "  in quillox-bench, not in README.md: ${not_in_readme}\n"
        "  in README.md, not in quillox-bench: ${not_in_bench}")
endif()
if(NOT readme_keys STREQUAL bench_keys)
    list(JOIN bench_keys ", " bench_keys)
    message(FATAL_ERROR "README.md lists the RESULT line's keys in another order, or one of them twice; "
        "quillox-bench has them as: ${bench_keys}")
endif()
