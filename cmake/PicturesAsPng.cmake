# Where the Qt of the target has no QtSvg (the Windows build), the program's
# SVG pictures are drawn into PNGs while building, at their design size and
# at twice that ("name@2x.png"), by the picture renderer built for the host.
# The pictures stay drawn once, in SVG.
include(ExternalProject)

set(QUILLOX_HOST_RENDERER "" CACHE FILEPATH
    "A quillox-render-icon that runs on this machine; built from packaging/rendericon.cpp when empty")
if(QUILLOX_HOST_RENDERER)
    set(quillox_renderer ${QUILLOX_HOST_RENDERER})
    set(quillox_renderer_target)
else()
    set(quillox_renderer ${CMAKE_BINARY_DIR}/hostrenderer/quillox-render-icon)
    set(quillox_renderer_target quillox_host_renderer)
    # Configured without the target's toolchain: the host's compiler and Qt.
    ExternalProject_Add(quillox_host_renderer
        SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/hostrenderer
        BINARY_DIR ${CMAKE_BINARY_DIR}/hostrenderer
        CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
        INSTALL_COMMAND ""
        BUILD_BYPRODUCTS ${quillox_renderer})
endif()

# quillox_render_pictures(<variable> <svg>...): the PNGs drawn from each SVG,
# into <binary dir>/pictures; the design size is the SVG's width.
function(quillox_render_pictures variable)
    set(pngs)
    foreach(svg IN LISTS ARGN)
        get_filename_component(source ${svg} ABSOLUTE)
        get_filename_component(name ${svg} NAME_WE)
        file(READ ${source} text LIMIT 1000)
        if(NOT text MATCHES "<svg[^>]* width=\"([0-9]+)\"")
            message(FATAL_ERROR "${svg}: no width in pixels")
        endif()
        set(side ${CMAKE_MATCH_1})
        math(EXPR double "${side} * 2")
        set(png ${CMAKE_CURRENT_BINARY_DIR}/pictures/${name}.png)
        set(png2x ${CMAKE_CURRENT_BINARY_DIR}/pictures/${name}@2x.png)
        add_custom_command(OUTPUT ${png} ${png2x}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/pictures
            COMMAND ${quillox_renderer} ${source} ${side} ${png}
            COMMAND ${quillox_renderer} ${source} ${double} ${png2x}
            DEPENDS ${source} ${quillox_renderer_target}
            COMMENT "Drawing ${name}.png and ${name}@2x.png"
            VERBATIM)
        list(APPEND pngs ${png} ${png2x})
    endforeach()
    set(${variable} ${pngs} PARENT_SCOPE)
endfunction()
