# Where the Qt of the target has no QtSvg (the Windows build), the program's
# SVG pictures are drawn into PNGs while building, at their design size and
# at twice that ("name@2x.png"), by the picture renderer built for the host;
# so is the program's icon file for Windows (quillox_render_icon). The
# pictures stay drawn once, in SVG.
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
    # Built once for every folder that includes this file.
    if(NOT TARGET quillox_host_renderer)
        ExternalProject_Add(quillox_host_renderer
            SOURCE_DIR ${CMAKE_CURRENT_LIST_DIR}/hostrenderer
            BINARY_DIR ${CMAKE_BINARY_DIR}/hostrenderer
            CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
            INSTALL_COMMAND ""
            BUILD_BYPRODUCTS ${quillox_renderer})
    endif()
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

# quillox_render_icon(<variable> <svg> <size>...): a Windows icon file,
# <binary dir>/<name>.ico, with the picture drawn at each size given; sizes
# of 256 and more go into it as PNG, as Windows keeps its large icons, the
# others as 32-bit images with their alpha channel.
function(quillox_render_icon variable svg)
    find_program(QUILLOX_ICOTOOL icotool REQUIRED) # icoutils
    get_filename_component(source ${svg} ABSOLUTE)
    get_filename_component(name ${svg} NAME_WE)
    set(folder ${CMAKE_CURRENT_BINARY_DIR}/icon)
    set(ico ${CMAKE_CURRENT_BINARY_DIR}/${name}.ico)
    set(drawing)
    set(entries)
    foreach(size IN LISTS ARGN)
        set(png ${folder}/${name}-${size}.png)
        list(APPEND drawing COMMAND ${quillox_renderer} ${source} ${size} ${png})
        if(size GREATER_EQUAL 256)
            list(APPEND entries --raw=${png})
        else()
            list(APPEND entries ${png})
        endif()
    endforeach()
    add_custom_command(OUTPUT ${ico}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
        ${drawing}
        COMMAND ${QUILLOX_ICOTOOL} --create --bit-depth=32 --output=${ico} ${entries}
        DEPENDS ${source} ${quillox_renderer_target}
        COMMENT "Drawing ${name}.ico"
        VERBATIM)
    set(${variable} ${ico} PARENT_SCOPE)
endfunction()
