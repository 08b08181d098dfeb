# mock: the built-in demo game.
zrv_engine_module(zrv_mock
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mock.cpp
  DEPS zrv_session)
