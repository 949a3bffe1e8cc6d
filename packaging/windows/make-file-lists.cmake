# Writes the installer's lists of files (packaging/windows/quillox.nsi) from
# the folder that `cmake --install` filled: install-files.nsh copies each
# file to its place under $INSTDIR, uninstall-files.nsh deletes each and
# then its folders, deepest first. The uninstaller removes what was
# installed and nothing else, so an install folder chosen badly (a folder
# of other programs) keeps its other files.
#
#   cmake -DFILES=<installed folder> -DOUTPUT_DIR=<folder> -P make-file-lists.cmake
file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE ${FILES} ${FILES}/*)
if(NOT files)
    message(FATAL_ERROR "${FILES} is empty")
endif()
list(SORT files)
set(install "; Made by make-file-lists.cmake from ${FILES}\n")
set(uninstall "${install}")
set(folders)
set(current_folder "-")
foreach(file IN LISTS files)
    if(file MATCHES "[\"$`]")
        message(FATAL_ERROR "${file}: a name NSIS would read otherwise")
    endif()
    get_filename_component(folder ${file} DIRECTORY)
    string(REPLACE "/" "\\" windows_file ${file})
    string(REPLACE "/" "\\" windows_folder "${folder}")
    if(NOT "${folder}" STREQUAL "${current_folder}")
        if("${folder}" STREQUAL "")
            string(APPEND install "SetOutPath \"$INSTDIR\"\n")
        else()
            string(APPEND install "SetOutPath \"$INSTDIR\\${windows_folder}\"\n")
        endif()
        # The folder and those above it, up to $INSTDIR.
        set(above "${folder}")
        while(NOT "${above}" STREQUAL "")
            string(REPLACE "/" "\\" windows_above ${above})
            list(APPEND folders ${windows_above})
            get_filename_component(above ${above} DIRECTORY)
        endwhile()
        set(current_folder "${folder}")
    endif()
    string(APPEND install "File \"${FILES}/${file}\"\n")
    string(APPEND uninstall "Delete \"$INSTDIR\\${windows_file}\"\n")
endforeach()
# Deepest first: a folder's name is longer than its parent's.
list(REMOVE_DUPLICATES folders)
list(SORT folders ORDER DESCENDING)
foreach(folder IN LISTS folders)
    string(APPEND uninstall "RMDir \"$INSTDIR\\${folder}\"\n")
endforeach()
file(WRITE ${OUTPUT_DIR}/install-files.nsh "${install}")
file(WRITE ${OUTPUT_DIR}/uninstall-files.nsh "${uninstall}")
