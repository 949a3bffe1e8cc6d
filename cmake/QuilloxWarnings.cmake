# One place for the compiler warnings and the strict Qt settings every target uses.
# Warnings are errors in the project's own builds (its scripts and CI turn
# this on); a packager building with a newer compiler may leave it off.
option(QUILLOX_WERROR "Treat compiler warnings as errors" OFF)
add_library(quillox_warnings INTERFACE)
if(MSVC)
    target_compile_options(quillox_warnings INTERFACE /W4 /utf-8 $<$<BOOL:${QUILLOX_WERROR}>:/WX>)
else()
    target_compile_options(quillox_warnings INTERFACE
        -Wall -Wextra -Wpedantic $<$<BOOL:${QUILLOX_WERROR}>:-Werror>
        -Wshadow -Wnon-virtual-dtor -Wcast-align -Woverloaded-virtual
        -Wconversion -Wno-sign-conversion
        -Wimplicit-fallthrough)
endif()
target_compile_definitions(quillox_warnings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_CONTEXTLESS_CONNECT
    QT_NO_FOREACH
    QT_NO_KEYWORDS)
