# The floors of the program, held by the compiler. Each library of src/
# reaches headers through include roots only, and each root holds the
# headers of one library and nothing else, at the paths they have under
# src/ ("renamethem/run/renamerun.h", "platform/files/filerename.h"). A
# library exports its own root, and gets the roots of the libraries it
# links: it sees itself and what lies below it, never a library above it
# nor the program, so that an include of those is not found.
#
# What the compiler can't see is a file's own folder: an include in quotes
# is looked for beside the including file first. So a library keeps to
# folders of its own where it can, an include never climbs out of its
# folder with "../", and what shares a folder with a library above it is
# held by tests/policy.cmake.
#
# quillox_include_root(TARGET)
# Gives TARGET its root: every header among its sources (so call it once
# they are all added) linked into ${CMAKE_BINARY_DIR}/include/TARGET at its
# path under src/. Where the system makes no symbolic link (Windows without
# the right to), the header is copied, and a change of it configures the
# build again so that the copy follows.
function(quillox_include_root target)
    set(root ${CMAKE_BINARY_DIR}/include/${target})
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(wanted)
    foreach(source IN LISTS sources)
        if(NOT source MATCHES "\\.h$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE)
        file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR}/src ${source})
        if(IS_ABSOLUTE ${path} OR path MATCHES "^\\.\\./")
            message(FATAL_ERROR "${target}: the header ${source} is not under src/")
        endif()
        list(APPEND wanted ${path})
        set(link ${root}/${path})
        set(linked_to)
        if(IS_SYMLINK ${link})
            file(READ_SYMLINK ${link} linked_to)
        endif()
        if(NOT linked_to STREQUAL source)
            get_filename_component(folder ${link} DIRECTORY)
            file(MAKE_DIRECTORY ${folder})
            file(CREATE_LINK ${source} ${link} SYMBOLIC COPY_ON_ERROR)
        endif()
        if(NOT IS_SYMLINK ${link})
            set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
        endif()
    endforeach()
    # A header reached through the root finds beside it only the headers of
    # its own library: one that names a header of another library by its
    # place beside it would be found from its folder and not from the root.
    foreach(path IN LISTS wanted)
        get_filename_component(folder ${path} DIRECTORY)
        file(STRINGS ${PROJECT_SOURCE_DIR}/src/${path} includes REGEX "^#include \"")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
            cmake_path(APPEND folder ${included} OUTPUT_VARIABLE beside)
            cmake_path(NORMAL_PATH beside)
            if(EXISTS ${PROJECT_SOURCE_DIR}/src/${beside} AND NOT beside IN_LIST wanted)
                message(FATAL_ERROR "src/${path} includes \"${included}\", a header of another library than "
                    "${target}'s: name it by its path under src (\"${beside}\")")
            endif()
        endforeach()
    endforeach()
    # A header no longer among the sources goes from the root too.
    file(GLOB_RECURSE present LIST_DIRECTORIES false RELATIVE ${root} ${root}/*)
    foreach(path IN LISTS present)
        if(NOT path IN_LIST wanted)
            file(REMOVE ${root}/${path})
        endif()
    endforeach()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PRIVATE quillox_common)
endfunction()
