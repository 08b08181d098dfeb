# log: the engine's diagnostic records (standard error, the system log).
zrv_engine_module(zrv_log
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/log.cpp
  DEPS zrv_common)
