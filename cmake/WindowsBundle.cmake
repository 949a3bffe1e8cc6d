# What quillox.exe needs beside it on a Windows machine, installed with it
# (scripts/build-windows.sh zips the result): Qt's DLLs, the Windows
# platform plugin, the style plugin that gives Windows' own look, the
# compiler's runtime DLLs, which the Qt prefix keeps in its bin folder, and
# Qt's own texts in Chinese (WindowsBuild.cmake).
get_target_property(qt_core_dll Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(qt_bin ${qt_core_dll} DIRECTORY)
get_filename_component(qt_plugins ${qt_bin}/../plugins ABSOLUTE)

install(FILES
    ${qt_bin}/Qt6Core.dll
    ${qt_bin}/Qt6Gui.dll
    ${qt_bin}/Qt6Widgets.dll
    ${qt_bin}/libstdc++-6.dll
    ${qt_bin}/libgcc_s_seh-1.dll
    ${qt_bin}/libwinpthread-1.dll
    DESTINATION ${CMAKE_INSTALL_BINDIR})
# Qt looks for plugins in the program's own folder too.
install(FILES ${qt_plugins}/platforms/qwindows.dll DESTINATION ${CMAKE_INSTALL_BINDIR}/platforms)
install(FILES ${qt_plugins}/styles/qwindowsvistastyle.dll DESTINATION ${CMAKE_INSTALL_BINDIR}/styles)
install(FILES ${QUILLOX_QT_TRANSLATION} DESTINATION ${CMAKE_INSTALL_BINDIR}/translations)
