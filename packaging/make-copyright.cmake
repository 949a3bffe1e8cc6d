# Makes the package's copyright file, in Debian's machine-readable form, from
# the LICENSE file at the top of the source tree and copyright.in:
#
#   cmake -DLICENSE=<LICENSE> -DTEMPLATE=<copyright.in> -DCONTACT="Name <address>"
#         -DOUTPUT=<copyright> -P make-copyright.cmake
#
# LICENSE holds a title line, the line "Copyright (c) <years> <holder>" and
# then the licence text, which goes into the "License: Expat" paragraph with
# each line indented by one space and each empty line written as " .".
foreach(variable IN ITEMS LICENSE TEMPLATE CONTACT OUTPUT)
    if(NOT DEFINED ${variable})
        message(FATAL_ERROR "make-copyright.cmake: ${variable} is not given")
    endif()
endforeach()

file(READ "${LICENSE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
if(NOT text MATCHES "(^|\n)Copyright \\(c\\) ([0-9][0-9, -]*[0-9] [^\n]+)\n+(.*)$")
    message(FATAL_ERROR "${LICENSE}: no line \"Copyright (c) <years> <holder>\" followed by the licence text")
endif()
set(QUILLOX_COPYRIGHT "${CMAKE_MATCH_2}")
set(body "${CMAKE_MATCH_3}")
string(STRIP "${body}" body)
if(body STREQUAL "")
    message(FATAL_ERROR "${LICENSE}: no licence text after the copyright line")
endif()
# One space before every line; an empty line becomes " .".
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" body "${body}")
string(REGEX REPLACE "\n[ \t]*\n" "\n.\n" body "${body}")
string(REPLACE "\n" "\n " body "${body}")
set(QUILLOX_LICENSE_TEXT " ${body}")
set(QUILLOX_CONTACT "${CONTACT}")
configure_file("${TEMPLATE}" "${OUTPUT}" @ONLY NEWLINE_STYLE UNIX)
