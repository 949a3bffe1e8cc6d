# The settings every target of the build shares, in one INTERFACE target
# that each of them links: the compiler warnings, Qt's strict settings, and
# in optimised builds on Linux the hardening Debian builds its packages with
# (dpkg-buildflags): the C library's checked functions (_FORTIFY_SOURCE) and
# all symbols bound when a program starts, so that its relocations are
# read-only from then on. The checked functions need an optimised build and
# don't go with AddressSanitizer, so the debug, sanitizer and fuzz builds
# go without.
#
# Warnings are errors in the project's own builds (its presets and CI turn
# this on); a packager building with a newer compiler may leave it off.
option(QUILLOX_WERROR "Treat compiler warnings as errors" OFF)
add_library(quillox_common INTERFACE)
if(MSVC)
    target_compile_options(quillox_common INTERFACE /W4 /utf-8 $<$<BOOL:${QUILLOX_WERROR}>:/WX>)
else()
    target_compile_options(quillox_common INTERFACE
        -Wall -Wextra -Wpedantic $<$<BOOL:${QUILLOX_WERROR}>:-Werror>
        -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
        -Wconversion -Wno-sign-conversion
        -Wimplicit-fallthrough)
endif()
target_compile_definitions(quillox_common INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_FOREACH
    QT_NO_KEYWORDS)

if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_link_options(quillox_common INTERFACE LINKER:-z,relro LINKER:-z,now)
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=[^ ]*address" AND NOT QUILLOX_FUZZ)
        set(optimised $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
        target_compile_options(quillox_common INTERFACE
            $<${optimised}:-U_FORTIFY_SOURCE> $<${optimised}:-D_FORTIFY_SOURCE=2>)
    endif()
endif()
