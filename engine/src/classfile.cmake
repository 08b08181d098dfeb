# The class-file parser.
zrv_engine_module(zrv_classfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/classfile.cpp)

zrv_test(test_classfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/classfile_test.cpp
  DEPS zrv_classfile
  LABELS classfile)

# Real class files: the sources under tests/java/classfile compiled by ecj
# (version 45.3, plain and CLDC-preverified) and javac (51, 52, 61), each set
# described by javap -v for the test to compare against. These use JDK
# classes freely; they are only parsed, never run.
if(ZRV_BUILD_TESTS OR ZRV_FUZZ)
  get_filename_component(zrv_jdk_bin ${Java_JAVAC_EXECUTABLE} DIRECTORY)
  find_program(ZRV_JAVAP javap HINTS ${zrv_jdk_bin} REQUIRED)
  set(zrv_cf_src ${CMAKE_SOURCE_DIR}/tests/java/classfile)
  set(zrv_cf_out ${CMAKE_BINARY_DIR}/tests/classfile)
  file(GLOB zrv_cf_old CONFIGURE_DEPENDS ${zrv_cf_src}/old/*.java)
  file(GLOB zrv_cf_modern CONFIGURE_DEPENDS ${zrv_cf_src}/modern/*.java)
  file(GLOB zrv_cf_java17 CONFIGURE_DEPENDS ${zrv_cf_src}/java17/*.java)
  set(zrv_cf_javac ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -nowarn -Xlint:-options -g -implicit:none)
  set(zrv_cf_ecj ${ZRV_ECJ} -encoding UTF-8 -nowarn -proc:none -g)
  set(zrv_cf_listings "")
  function(zrv_classfile_fixture name)
    cmake_parse_arguments(ARG "" "" "COMMAND;SOURCES" ${ARGN})
    set(dir ${zrv_cf_out}/${name})
    add_custom_command(
      OUTPUT ${dir}.javap
      COMMAND ${CMAKE_COMMAND} -E rm -rf ${dir}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${ARG_COMMAND} -d ${dir} ${ARG_SOURCES}
      COMMAND ${CMAKE_COMMAND} -DJAVAP=${ZRV_JAVAP} -DDIR=${dir} -DOUT=${dir}.javap
              -P ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/classfile_javap.cmake
      DEPENDS ${ARG_SOURCES} ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/tests/classfile_javap.cmake
      COMMENT "Compiling class-file fixtures (${name})"
      VERBATIM)
    set(zrv_cf_listings ${zrv_cf_listings} ${dir}.javap PARENT_SCOPE)
  endfunction()
  zrv_classfile_fixture(ecj_1.1 COMMAND ${zrv_cf_ecj} -source 1.3 -target 1.1 SOURCES ${zrv_cf_old})
  zrv_classfile_fixture(ecj_cldc COMMAND ${zrv_cf_ecj} -source 1.3 -target cldc1.1 SOURCES ${zrv_cf_old})
  zrv_classfile_fixture(javac_7 COMMAND ${zrv_cf_javac} --release 7 SOURCES ${zrv_cf_old})
  zrv_classfile_fixture(javac_8 COMMAND ${zrv_cf_javac} --release 8 SOURCES ${zrv_cf_old} ${zrv_cf_modern})
  zrv_classfile_fixture(javac_17 COMMAND ${zrv_cf_javac} --release 17
    SOURCES ${zrv_cf_old} ${zrv_cf_modern} ${zrv_cf_java17})
  add_custom_target(classfile_fixtures ALL DEPENDS ${zrv_cf_listings})
endif()

zrv_test(test_classfile_javac
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/classfile_javac_test.cpp
  DEPS zrv_classfile
  LABELS classfile)
if(TARGET test_classfile_javac)
  add_dependencies(test_classfile_javac classfile_fixtures)
endif()

zrv_fuzzer(fuzz_classfile
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/tests/fuzz_classfile.cpp
  DEPS zrv_classfile)
