# device: engine-wide device identity, theme and host-drawing flags; keys: the
# key codes (header only).
zrv_engine_module(zrv_device
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/device.cpp
  DEPS zrv_common)

zrv_test(device_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/device_test.cpp
  DEPS zrv_device
  LABELS engine)
