# The class-file parser.
zrv_engine_module(zrv_classfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classfile.cpp)

zrv_test(test_classfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/classfile_test.cpp
  DEPS zrv_classfile
  LABELS classfile)
