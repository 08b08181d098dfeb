# Helpers that declare the project's targets in one way.
#
# zrv_engine_module(NAME SOURCES ... [DEPS ...] [INCLUDE_AS PATH])
#   A static library that becomes part of the engine shared library. Its
#   headers are included as "PATH/header.h" (for example "vm/heap.h"), where
#   PATH defaults to the folder's name. A module sees only its own headers and
#   those of the modules it names in DEPS (and what they name in turn): each
#   module's include root is a folder of its own in the build tree holding one
#   link, PATH, to the module's source folder. So a header of a module that is
#   not below this one is simply not found, and a wrong-way include fails to
#   compile.
# zrv_header_root(TARGET PATH FILE ...)
#   The same for a target that shares its folder: only its own headers
#   (those among FILE) are found, as "PATH/header.h". The UI's modules
#   (app/) are declared this way, several to a folder.
# zrv_test(NAME SOURCES ... [DEPS ...] [LABELS ...] [REWRITE_VARIANTS] [TIMING] [TSAN])
#   TIMING: the tests measure wall-clock pacing and run alone (RUN_SERIAL).
#   TSAN: the tests also run in the ThreadSanitizer pass: they carry the
#   label "tsan" and the target tsan_tests builds them.
#   A GoogleTest executable registered with CTest. With REWRITE_VARIANTS (or
#   for every test when the cache option ZRV_REWRITE_VARIANTS is on) each
#   test is registered four more times, suffixed /no_constfold,
#   /no_fastscan, /no_memo and /no_quicken, with that one rewrite (the last
#   is the loop's own, of instructions it has resolved) switched off through
#   its ZRV_NO_* variable; the variants carry only the label "rewrites"
#   (ctest -L rewrites runs them alone).
#   Results must not depend on the rewrites, so the variants must pass too.
# zrv_test_library(NAME SOURCES ... [DEPS ...] [INCLUDE_AS PATH [INCLUDE_DIR DIR]] [REGISTERS])
#   A small static library of helpers shared by test executables, compiled
#   once instead of into each of them. With INCLUDE_AS its headers are
#   included as "PATH/header.h" through an include root of its own (as for
#   engine modules) whose PATH is DIR (by default the current source
#   directory); without, from the source tree's top. REGISTERS: the
#   library registers itself with GoogleTest (an environment made by a
#   static initializer) in objects no test references, so every test linking
#   it takes the whole archive.
# zrv_fuzzer(NAME SOURCES ... [DEPS ...] CORPUS DIR)
#   A libFuzzer target, built only with ZRV_FUZZ on a clang build. DIR (from
#   the current source directory) holds its checked-in seed inputs. Every
#   fuzzer is listed in <build>/fuzzers.txt as "<executable> <seed dir>",
#   one a line, for scripts/fuzz.sh.

define_property(GLOBAL PROPERTY ZRV_ENGINE_MODULES
  BRIEF_DOCS "Static libraries linked into vantorelle_engine"
  FULL_DOCS "Static libraries linked into vantorelle_engine")

# The include root of one module: ${CMAKE_BINARY_DIR}/include/<target>, with
# <path> linked to <dir>.
function(zrv_include_root target path dir)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${dir} ${root}/${path} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# The include root of a target that shares its folder with other targets,
# or whose folder holds the folders of other modules: <root>/<path>/<file>
# is a link to each header among the files (paths relative to the current
# source folder), so a header that is not the target's own is not found
# there. The root is made afresh at each configure, so a header moved away
# leaves no stale link behind.
function(zrv_header_root target path)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(file ${ARGN})
    if(file MATCHES "\\.h$" AND NOT IS_ABSOLUTE ${file})
      get_filename_component(parent ${root}/${path}/${file} DIRECTORY)
      file(MAKE_DIRECTORY ${parent})
      file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR}/${file} ${root}/${path}/${file} SYMBOLIC)
    endif()
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()

# Extra compile options for the engine's modules alone (a sanitizer tree
# optimises the engine, which runs every Java program of the tests, and
# leaves the rest unoptimised).
set(ZRV_ENGINE_COMPILE_OPTIONS "" CACHE STRING "Compile options added to the engine's modules")

function(zrv_engine_module name)
  cmake_parse_arguments(ARG "" "INCLUDE_AS" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  if(NOT ARG_INCLUDE_AS)
    get_filename_component(ARG_INCLUDE_AS ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  endif()
  zrv_include_root(${name} ${ARG_INCLUDE_AS} ${CMAKE_CURRENT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fvisibility=hidden -fvisibility-inlines-hidden)
  zrv_fuzz_coverage(${name})
  if(ZRV_ENGINE_COMPILE_OPTIONS)
    target_compile_options(${name} PRIVATE ${ZRV_ENGINE_COMPILE_OPTIONS})
  endif()
  if(ARG_DEPS)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZRV_ENGINE_MODULES ${name})
endfunction()

option(ZRV_REWRITE_VARIANTS "Run every test also with each load-time rewrite switched off" OFF)

function(zrv_test name)
  if(NOT ZRV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "REWRITE_VARIANTS;TIMING;TSAN" "" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_TSAN)
    list(APPEND ARG_LABELS tsan)
    if(NOT TARGET tsan_tests)
      add_custom_target(tsan_tests)
    endif()
    add_dependencies(tsan_tests ${name})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    ZRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZRV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Tests that measure wall-clock pacing run alone, so a loaded machine
  # (every other test binary at once) cannot starve them.
  set(serial FALSE)
  if(ARG_TIMING)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_discovered PROPERTIES RUN_SERIAL ${serial})
  # The labels are set by a script of our own, read after the discovered
  # tests: gtest_discover_tests would split several labels into separate
  # properties and keep only the first.
  set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(WRITE ${labels_script}
    "if(DEFINED ${name}_discovered)\n"
    "  set_tests_properties(\${${name}_discovered} PROPERTIES LABELS \"${ARG_LABELS}\")\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
  if(ARG_REWRITE_VARIANTS OR ZRV_REWRITE_VARIANTS)
    foreach(switch CONSTFOLD FASTSCAN MEMO QUICKEN)
      string(TOLOWER ${switch} suffix)
      gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_SUFFIX "/no_${suffix}"
        PROPERTIES LABELS rewrites ENVIRONMENT "ZRV_NO_${switch}=1")
    endforeach()
  endif()
endfunction()

function(zrv_test_library name)
  if(NOT ZRV_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "REGISTERS" "INCLUDE_AS;INCLUDE_DIR" "SOURCES;DEPS" ${ARGN})
  set(archive ${name})
  if(ARG_REGISTERS)
    set(archive ${name}_archive)
  endif()
  add_library(${archive} STATIC ${ARG_SOURCES})
  if(ARG_INCLUDE_AS)
    if(NOT ARG_INCLUDE_DIR)
      set(ARG_INCLUDE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    endif()
    cmake_path(ABSOLUTE_PATH ARG_INCLUDE_DIR BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    zrv_include_root(${archive} ${ARG_INCLUDE_AS} ${ARG_INCLUDE_DIR})
  else()
    target_include_directories(${archive} PUBLIC ${CMAKE_SOURCE_DIR})
  endif()
  target_link_libraries(${archive} PUBLIC ${ARG_DEPS} GTest::gtest)
  target_compile_definitions(${archive} PRIVATE
    ZRV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" ZRV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(ARG_REGISTERS)
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${archive}>")
  endif()
endfunction()

function(zrv_fuzzer name)
  if(NOT ZRV_FUZZ)
    return()
  endif()
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;DEPS" ${ARGN})
  if(NOT ARG_CORPUS)
    message(FATAL_ERROR "zrv_fuzzer(${name}): a CORPUS of seed inputs is required")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  cmake_path(ABSOLUTE_PATH ARG_CORPUS BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY ZRV_FUZZERS "$<TARGET_FILE:${name}> ${ARG_CORPUS}")
endfunction()

# Writes <build>/fuzzers.txt. Called once at the end of the top-level
# CMakeLists.
function(zrv_finish_fuzzers)
  get_property(fuzzers GLOBAL PROPERTY ZRV_FUZZERS)
  string(REPLACE ";" "\n" lines "${fuzzers}")
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/fuzzers.txt CONTENT "${lines}\n")
endfunction()

# Links every declared engine module into the engine shared library. Called
# once at the end of the top-level CMakeLists.
function(zrv_finish_engine)
  get_property(mods GLOBAL PROPERTY ZRV_ENGINE_MODULES)
  if(mods)
    # Every object of every module goes into the library, whether or not
    # anything references it (natives are found through tables). The objects
    # are added directly rather than with WHOLE_ARCHIVE, because modules also
    # reach the engine as plain links through each other's DEPS, and CMake
    # refuses a library linked both ways. The plain links bring the usage
    # requirements (third-party libraries); their members are never pulled
    # again because the objects already define every symbol.
    foreach(mod ${mods})
      target_sources(vantorelle_engine PRIVATE $<TARGET_OBJECTS:${mod}>)
    endforeach()
    target_link_libraries(vantorelle_engine PRIVATE ${mods})
  endif()
endfunction()
