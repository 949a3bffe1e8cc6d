# Compresses the manual page as Debian wants it (gzip -9n: no file name and
# no time stamp in it, so that the same page always gives the same bytes),
# after checking that its title line is that of the version being built.
#
#   cmake -DPAGE=<quillox.1> -DVERSION=<version> -DGZIP=<gzip>
#         -DOUTPUT=<quillox.1.gz> -P make-manpage.cmake
foreach(variable IN ITEMS PAGE VERSION GZIP OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make-manpage.cmake: ${variable} is not given")
    endif()
endforeach()

file(STRINGS "${PAGE}" title REGEX "^\\.TH ")
string(REPLACE "." "\\." version_pattern "${VERSION}")
if(NOT title MATCHES "\"Quillox ${version_pattern}\"")
    message(FATAL_ERROR "${PAGE}: the title line (${title}) is not that of Quillox ${VERSION}: give it this version and the day of its release")
endif()
execute_process(COMMAND "${GZIP}" -9n -c "${PAGE}" OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    file(REMOVE "${OUTPUT}")
    message(FATAL_ERROR "${GZIP} -9n failed on ${PAGE}")
endif()
