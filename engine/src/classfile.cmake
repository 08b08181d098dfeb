# The class-file parser.
zrv_engine_module(zrv_classfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classfile.cpp)
