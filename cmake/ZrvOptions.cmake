# A developer's tree compiles through ccache when it is there (the dev
# preset); a tree for one CI run gains nothing from it.
if(ZRV_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(ZRV_CCACHE_PROGRAM ccache)
  if(ZRV_CCACHE_PROGRAM)
    set(CMAKE_C_COMPILER_LAUNCHER ${ZRV_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${ZRV_CCACHE_PROGRAM})
  endif()
endif()

# Compiler flags shared by every target of the project.
add_compile_options(-Wall -Wextra)
if(ZRV_WERROR)
  add_compile_options(-Werror)
endif()
# Java arithmetic must be exact: never let the compiler relax IEEE rules.
add_compile_options(-fno-fast-math)

# lld links the many test programs several times faster than the default
# linker; used wherever it is installed.
option(ZRV_LLD "Link with lld when it is installed" ON)
if(ZRV_LLD)
  find_program(ZRV_LLD_PROGRAM ld.lld)
  if(ZRV_LLD_PROGRAM)
    add_link_options(-fuse-ld=lld)
  endif()
endif()

if(ZRV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "ZRV_FUZZ needs clang; fuzz targets are not built")
  set(ZRV_FUZZ OFF)
endif()
# The fuzzers' libraries are built with the sanitizers they run under.
if(ZRV_FUZZ)
  set(ZRV_SANITIZE ON)
endif()

if(ZRV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZRV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# The coverage the fuzzers steer by, on a module they reach (every engine
# module, the engine API, the cloud screen's decoder). Nothing else carries
# it: the counters and compare hooks only slow the tests down.
function(zrv_fuzz_coverage target)
  if(ZRV_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
