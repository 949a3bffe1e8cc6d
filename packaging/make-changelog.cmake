# Makes the package's changelog from NEWS, in Debian's changelog format, and
# compresses it as Debian wants it: gzip -9n, with no file name and no time
# stamp in it, so that the same NEWS always gives the same bytes.
#
#   cmake -DNEWS=<NEWS> -DPACKAGE=quillox -DVERSION=<version>
#         -DMAINTAINER="Name <address>" -DGZIP=<gzip> -DOUTPUT=<changelog.gz>
#         -P make-changelog.cmake
#
# In NEWS a version starts with the line "<version> (<yyyy>-<mm>-<dd>)",
# underlined or not; its changes are items that start with "- " and go on in
# lines indented by two spaces. The text before the first version is left
# out. The newest version comes first and must be VERSION, the version being
# built.
foreach(variable IN ITEMS NEWS PACKAGE VERSION MAINTAINER GZIP OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make-changelog.cmake: ${variable} is not given")
    endif()
endforeach()

# "Tue, 15 Dec 2026 00:00:00 +0000" for the day given, as a changelog
# trailer wants it, worked out here rather than with the build machine's
# clock and locale.
function(rfc2822_date year month day out)
    math(EXPR y "${year}")
    math(EXPR m "${month}")
    math(EXPR d "${day}")
    # Days since 1970-01-01 (H. Hinnant's days_from_civil).
    if(m LESS_EQUAL 2)
        math(EXPR y "${y} - 1")
        math(EXPR mp "${m} + 9")
    else()
        math(EXPR mp "${m} - 3")
    endif()
    math(EXPR era "${y} / 400")
    math(EXPR yoe "${y} - ${era} * 400")
    math(EXPR doy "(153 * ${mp} + 2) / 5 + ${d} - 1")
    math(EXPR doe "${yoe} * 365 + ${yoe} / 4 - ${yoe} / 100 + ${doy}")
    math(EXPR days "${era} * 146097 + ${doe} - 719468")
    # 1970-01-01 was a Thursday.
    math(EXPR weekday "(${days} + 4) % 7")
    set(weekdays Sun Mon Tue Wed Thu Fri Sat)
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(GET weekdays ${weekday} weekday_name)
    math(EXPR month_index "${m} - 1")
    list(GET months ${month_index} month_name)
    if(d LESS 10)
        set(d "0${d}")
    endif()
    set(${out} "${weekday_name}, ${d} ${month_name} ${year} 00:00:00 +0000" PARENT_SCOPE)
endfunction()

file(READ "${NEWS}" text)
string(REPLACE "\r\n" "\n" text "${text}")
# A line may hold characters that CMake lists give a meaning to.
string(REPLACE ";" "<semicolon>" text "${text}")
string(REPLACE "[" "<open-bracket>" text "${text}")
string(REPLACE "]" "<close-bracket>" text "${text}")
string(REPLACE "\n" ";" lines "${text}")

set(changelog "")
set(entry_open FALSE)
set(items "")
set(first_version "")
set(trailer "")
set(line_number 0)
foreach(line IN LISTS lines)
    math(EXPR line_number "${line_number} + 1")
    if(line MATCHES "^([0-9][0-9A-Za-z.+~-]*) \\(([0-9][0-9][0-9][0-9])-([0-9][0-9])-([0-9][0-9])\\)$")
        set(version "${CMAKE_MATCH_1}")
        set(year "${CMAKE_MATCH_2}")
        set(month "${CMAKE_MATCH_3}")
        set(day "${CMAKE_MATCH_4}")
        string(REGEX REPLACE "^0" "" month "${month}")
        string(REGEX REPLACE "^0" "" day "${day}")
        if(month LESS 1 OR month GREATER 12 OR day LESS 1 OR day GREATER 31)
            message(FATAL_ERROR "${NEWS}:${line_number}: no such date: ${line}")
        endif()
        if(entry_open)
            if(items STREQUAL "")
                message(FATAL_ERROR "${NEWS}: version ${previous_version} lists no change")
            endif()
            string(APPEND changelog "${items}\n${trailer}\n\n")
        endif()
        if(first_version STREQUAL "")
            set(first_version "${version}")
        endif()
        rfc2822_date(${year} ${month} ${day} date)
        string(APPEND changelog "${PACKAGE} (${version}) unstable; urgency=medium\n\n")
        set(trailer " -- ${MAINTAINER}  ${date}")
        set(items "")
        set(entry_open TRUE)
        set(previous_version "${version}")
    elseif(NOT entry_open OR line MATCHES "^(-+|=+)?$")
        # The text before the first version, underlines and empty lines.
    elseif(line MATCHES "^- (.+)$")
        string(APPEND items "  * ${CMAKE_MATCH_1}\n")
    elseif(line MATCHES "^  ([^ ].*)$" AND NOT items STREQUAL "")
        string(APPEND items "    ${CMAKE_MATCH_1}\n")
    else()
        string(REPLACE "<semicolon>" ";" line "${line}")
        string(REPLACE "<open-bracket>" "[" line "${line}")
        string(REPLACE "<close-bracket>" "]" line "${line}")
        message(FATAL_ERROR "${NEWS}:${line_number}: neither a version, an item (\"- \") nor its continuation (two spaces): ${line}")
    endif()
endforeach()
if(NOT entry_open)
    message(FATAL_ERROR "${NEWS}: no version in it")
endif()
if(items STREQUAL "")
    message(FATAL_ERROR "${NEWS}: version ${previous_version} lists no change")
endif()
string(APPEND changelog "${items}\n${trailer}\n")
if(NOT first_version STREQUAL VERSION)
    message(FATAL_ERROR "${NEWS}: the newest version is ${first_version}, but this is version ${VERSION}: say in NEWS what it brings")
endif()

string(REPLACE "<semicolon>" ";" changelog "${changelog}")
string(REPLACE "<open-bracket>" "[" changelog "${changelog}")
string(REPLACE "<close-bracket>" "]" changelog "${changelog}")

get_filename_component(output_dir "${OUTPUT}" DIRECTORY)
string(REGEX REPLACE "\\.gz$" "" plain "${OUTPUT}")
file(WRITE "${plain}" "${changelog}")
execute_process(COMMAND "${GZIP}" -9n -c "${plain}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${GZIP} -9n failed on ${plain}")
endif()
