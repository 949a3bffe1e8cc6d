# The real-window suite: Quillox under Xvfb, driven from outside through the
# accessibility tree (AT-SPI) by Debian's python3-pyatspi. Each module runs
# in an X server, window manager and D-Bus session of its own (session.py),
# so the modules may run side by side. Pictures of the main states go to
# e2e-screenshots/ in the build folder.
set(QUILLOX_E2E_DIR ${CMAKE_CURRENT_LIST_DIR})
foreach(module IN ITEMS main_window batch_rename accessibility interrupted_run)
    add_test(NAME e2e_${module}
        COMMAND /usr/bin/python3 ${QUILLOX_E2E_DIR}/session.py --timeout 500 --
                /usr/bin/python3 -m unittest -v test_${module}
        WORKING_DIRECTORY ${QUILLOX_E2E_DIR})
    set_tests_properties(e2e_${module} PROPERTIES
        ENVIRONMENT "XDG_STATE_HOME=${CMAKE_CURRENT_BINARY_DIR}/state/e2e_${module};QUILLOX_BIN=$<TARGET_FILE:quillox>;QUILLOX_E2E_SHOTS=${CMAKE_BINARY_DIR}/e2e-screenshots;PYTHONPATH=${QUILLOX_E2E_DIR};PYTHONDONTWRITEBYTECODE=1;PYTHONWARNINGS=ignore::DeprecationWarning"
        TIMEOUT 600
        LABELS e2e)
endforeach()
