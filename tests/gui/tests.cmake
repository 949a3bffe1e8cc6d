quillox_add_test(tst_mainwindow SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_mainwindow.cpp GUI)
quillox_add_test(tst_aboutbox SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_aboutbox.cpp GUI)

# Every text of the windows whole, in the users' locale and the tests' own,
# at scale factors 1 and 2, on a screen of 1920 x 1080 (the offscreen
# platform's own is 800 x 600). The Chinese locale's fonts need taller
# lines than the design's 13 pixels.
quillox_add_test(tst_textfits SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_textfits.cpp GUI
    ENVIRONMENT QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen-1920x1080.json)
foreach(locale IN ITEMS C.UTF-8 zh_CN.UTF-8)
    foreach(scale IN ITEMS 1 2)
        set(run tst_textfits_${locale}_x${scale})
        string(REPLACE ".UTF-8" "" run ${run})
        if(run STREQUAL "tst_textfits_C_x1")
            continue() # the plain run above
        endif()
        quillox_add_test_run(${run} tst_textfits ENVIRONMENT
            QT_QPA_PLATFORM=offscreen:configfile=${CMAKE_CURRENT_LIST_DIR}/screen-1920x1080.json
            LANG=${locale} LC_ALL=${locale} QT_SCALE_FACTOR=${scale})
    endforeach()
endforeach()
