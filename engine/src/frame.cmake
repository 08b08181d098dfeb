# frame: the picture of one game session.
zrv_engine_module(zrv_frame
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame.cpp)
