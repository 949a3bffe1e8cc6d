# The real-window suite: Quillox under Xvfb, driven from outside through the
# accessibility tree (AT-SPI) by Debian's python3-pyatspi. Each module runs
# in an X server, window manager and D-Bus session of its own (session.py),
# so the modules may run side by side. Pictures of the main states go to
# e2e-screenshots/<locale>/ in the build folder.
set(QUILLOX_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
# Each module runs in C.UTF-8 and again in the users' locale, zh_CN.UTF-8,
# whose fonts need taller lines.
foreach(module IN ITEMS main_window batch_rename accessibility interrupted_run)
    foreach(locale IN ITEMS C.UTF-8 zh_CN.UTF-8)
        set(name e2e_${module})
        if(NOT locale STREQUAL "C.UTF-8")
            string(REPLACE ".UTF-8" "" suffix ${locale})
            set(name e2e_${module}_${suffix})
        endif()
        add_test(NAME ${name}
            COMMAND /usr/bin/python3 ${QUILLOX_E2E_DIR}/session.py --timeout 500 --
                    /usr/bin/python3 -m unittest -v test_${module}
            WORKING_DIRECTORY ${QUILLOX_E2E_DIR})
        set_tests_properties(${name} PROPERTIES
            ENVIRONMENT "XDG_STATE_HOME=${CMAKE_CURRENT_BINARY_DIR}/state/${name};QUILLOX_BIN=$<TARGET_FILE:quillox>;QUILLOX_E2E_LOCALE=${locale};QUILLOX_E2E_SHOTS=${CMAKE_BINARY_DIR}/e2e-screenshots/${locale};PYTHONPATH=${QUILLOX_E2E_DIR};PYTHONDONTWRITEBYTECODE=1;PYTHONWARNINGS=ignore::DeprecationWarning"
            TIMEOUT 600
            LABELS e2e)
    endforeach()
endforeach()
