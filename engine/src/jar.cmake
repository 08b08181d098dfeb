# Game-archive inspection: manifest facts, MIDlet entries and the icon.
zrv_engine_module(zrv_jar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/jar.cpp
  DEPS zrv_common zrv_image PkgConfig::LIBZIP)

zrv_test(jar_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/jar_test.cpp
  DEPS zrv_jar zrv_image PkgConfig::LIBZIP JPEG::JPEG ZLIB::ZLIB
  LABELS engine)

zrv_fuzzer(fuzz_inspect_jar
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fuzz_inspect_jar.cpp
  DEPS zrv_jar)
