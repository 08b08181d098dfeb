# Image decoders (PNG, JPEG, GIF) and the PNG encoder, shared by the MIDP
# drawing code and the .jar inspection.
zrv_engine_module(zrv_image
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/image.cpp
  DEPS zrv_common PNG::PNG JPEG::JPEG GIF::GIF)

zrv_test(image_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/image_test.cpp
  DEPS zrv_image PNG::PNG JPEG::JPEG GIF::GIF ZLIB::ZLIB
  LABELS engine)

zrv_fuzzer(fuzz_decode_image
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fuzz_decode_image.cpp
  DEPS zrv_image)
