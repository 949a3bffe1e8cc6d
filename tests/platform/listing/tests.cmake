# A folder's files as the file list box keeps them, in their order
# (qxplatform_listing).
quillox_add_test(tst_filelistbox LIBRARY qxplatform_listing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_filelistbox.cpp)
quillox_add_test(tst_nameorder LIBRARY qxplatform_listing SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_nameorder.cpp)
