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

if(ZRV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(ZRV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
if(ZRV_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(WARNING "ZRV_FUZZ needs clang; fuzz targets are not built")
  set(ZRV_FUZZ OFF)
endif()
if(ZRV_FUZZ)
  # Instrument every library for coverage; the fuzz executables add the driver.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
