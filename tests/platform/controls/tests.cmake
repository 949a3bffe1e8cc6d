# The platform's controls, message boxes and error display
# (qxplatform_controls), on widgets of their own.
quillox_add_test(tst_errordisplay LIBRARY qxplatform_controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_errordisplay.cpp)
quillox_add_test(tst_filtercombobox LIBRARY qxplatform_controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filtercombobox.cpp)
quillox_add_test(tst_designplaces LIBRARY qxplatform_controls SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_designplaces.cpp)
