# session: one running game on its own paced thread.
zrv_engine_module(zrv_session
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/session.cpp
  DEPS zrv_frame zrv_common Threads::Threads)

# The frame buffer, the session loop and the demo game, run together.
zrv_test(session_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/frame_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/session_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/mock_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/png_io.cpp
  DEPS zrv_session zrv_mock PNG::PNG
  LABELS session
  TIMING)
