quillox_add_test(tst_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp GUI)
quillox_add_test(tst_aboutbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_aboutbox.cpp GUI)
# Windows only: folders past Windows' 260 characters, through the windows
# and the run.
if(WIN32)
    quillox_add_test(tst_longpaths_win SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_longpaths_win.cpp GUI)
endif()

# Qt's own texts in Chinese (src/app/qttranslation.cpp), on both systems:
# on Linux from Qt's translations folder, on Windows from translations/
# beside the program, where the test gets its copy as the program does.
quillox_add_test(tst_qttranslation LIBRARY quillox_startup SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_qttranslation.cpp GUI)
if(WIN32)
    add_custom_command(TARGET tst_qttranslation POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:tst_qttranslation>/translations
        COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUILLOX_QT_TRANSLATION}
            $<TARGET_FILE_DIR:tst_qttranslation>/translations/qtbase_zh_CN.qm
        VERBATIM)
endif()

# Every text of the windows whole, in the users' locale and the tests' own,
# at scale factors 1 and 2 (192 dots per inch), on a screen of 1920 x 1080.
# The Chinese locale's fonts need taller lines than the design's 13 pixels.
# On Linux the offscreen platform (its own screen is 800 x 600) measures
# with the fonts fontconfig picks for the locale; on Windows the fonts are
# Windows' own, which only its own platform reaches: under Wine each run
# gets an X server and a Wine prefix of its own, whose locale is the host's.
set(textfits_screen ${CMAKE_CURRENT_LIST_DIR}/screen-1920x1080.json)
if(WIN32)
    set(textfits_platform QT_QPA_PLATFORM=windows)
else()
    set(textfits_platform QT_QPA_PLATFORM=offscreen:configfile=${textfits_screen})
endif()
quillox_add_test(tst_textfits SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_textfits.cpp GUI ENVIRONMENT ${textfits_platform})
foreach(locale IN ITEMS C.UTF-8 zh_CN.UTF-8)
    foreach(scale IN ITEMS 1 2)
        string(REPLACE ".UTF-8" "" name tst_textfits_${locale}_x${scale})
        if(QUILLOX_TESTS_UNDER_WINE)
            quillox_add_test_run(${name}_wine tst_textfits
                ENVIRONMENT LANG=${locale} LC_ALL=${locale} WINEQT_QPA_PLATFORM=windows WINEQT_SCALE_FACTOR=${scale}
                COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/tests/e2e/session.py --screen 1920x1080x24 --timeout 280
                        -- /bin/sh ${CMAKE_CURRENT_LIST_DIR}/wine-session.sh ${CMAKE_BINARY_DIR}/wine-run.sh
                        $<TARGET_FILE:tst_textfits>)
        elseif(WIN32)
            # Windows' locale is the system's: a second run for scale 2.
            if(name STREQUAL "tst_textfits_C_x2")
                quillox_add_test_run(tst_textfits_x2 tst_textfits ENVIRONMENT ${textfits_platform} QT_SCALE_FACTOR=2)
            endif()
        elseif(NOT name STREQUAL "tst_textfits_C_x1") # that one is the plain run above
            quillox_add_test_run(${name} tst_textfits
                ENVIRONMENT ${textfits_platform} LANG=${locale} LC_ALL=${locale} QT_SCALE_FACTOR=${scale})
        endif()
    endforeach()
endforeach()
if(QUILLOX_TESTS_UNDER_WINE)
    # Wine's windows need an X server: the four runs above take its place.
    set_tests_properties(tst_textfits PROPERTIES DISABLED ON)
endif()
