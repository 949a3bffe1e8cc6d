# One place for the compiler warnings and the strict Qt settings every target uses.
add_library(quillox_warnings INTERFACE)
if(MSVC)
    target_compile_options(quillox_warnings INTERFACE /W4 /WX /utf-8)
else()
    target_compile_options(quillox_warnings INTERFACE
        -Wall -Wextra -Wpedantic -Werror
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
