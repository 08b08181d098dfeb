# Java programs for tests, compiled against the engine's own class library.
#
# zrv_java_classes(<target>
#     OUTPUT_DIR <dir>
#     SOURCES <file.java>...
#     [COMPILER javac|ecj|jdk]
#     [RELEASE <level>]
#     [CLASSPATH <dir-or-jar>...]
#     [DEPENDS <target-or-file>...]
#     [JAR <file.jar> [MANIFEST <manifest-file>] [RESOURCES <dir>...]])
#
# Creates the custom target <target> (part of ALL) that compiles SOURCES into
# OUTPUT_DIR with the built-in class library (classlib.jar) as the boot class
# path, so a test program sees exactly our API and no JDK class. OUTPUT_DIR is
# emptied before every compile; relative paths are taken from the current
# binary directory (OUTPUT_DIR, JAR) or source directory (SOURCES, MANIFEST,
# RESOURCES).
#
#   COMPILER javac (default): `javac -source <level> -target <level>`,
#       RELEASE defaults to 8: class-file version 52 like the class library.
#   COMPILER ecj: Debian's Eclipse compiler, for test archives that look like
#       games of the J2ME era. RELEASE defaults to cldc1.1, which means
#       `-source 1.3 -target cldc1.1`: class-file version 45.3 with CLDC
#       StackMap attributes (preverified). RELEASE 1.1 or 1.2 compiles the
#       1.3 language into class files of that version (45.3, 46); any other
#       RELEASE is passed as `-source <level> -target <level>`.
#   COMPILER jdk: javac against the JDK's own library instead of ours
#       (RELEASE defaults to 8), for running the same programs on OpenJDK to
#       get the text they must print on our VM.
#   CLASSPATH: further class directories or jars (for example the OUTPUT_DIR
#       of another zrv_java_classes target, named in DEPENDS as well).
#   JAR: also packs the classes (plus the files under each RESOURCES
#       directory, and MANIFEST as META-INF/MANIFEST.MF if given) into
#       <file.jar>, the way a game archive is laid out.
#
# Properties set on <target>: ZRV_JAVA_OUTPUT_DIR (absolute class directory)
# and ZRV_JAVA_JAR (absolute jar path, when JAR was given). A test that reads
# the classes at run time should add_dependencies() on <target> and find them
# through ZRV_BINARY_DIR.
#
# Example:
#   zrv_java_classes(vm_test_programs OUTPUT_DIR java/programs
#       SOURCES programs/Hello.java programs/Arith.java)
#   zrv_java_classes(midp_demo_jar COMPILER ecj OUTPUT_DIR java/demo
#       SOURCES demo/Demo.java JAR demo.jar MANIFEST demo/MANIFEST.MF)

set(ZRV_CLASSLIB_JAR ${CMAKE_BINARY_DIR}/engine/classlib/classlib.jar)

function(zrv_java_classes target)
  cmake_parse_arguments(ARG "" "OUTPUT_DIR;COMPILER;RELEASE;JAR;MANIFEST"
    "SOURCES;CLASSPATH;DEPENDS;RESOURCES" ${ARGN})
  if(NOT ARG_OUTPUT_DIR OR NOT ARG_SOURCES)
    message(FATAL_ERROR "zrv_java_classes(${target}): OUTPUT_DIR and SOURCES are required")
  endif()
  if(NOT ARG_COMPILER)
    set(ARG_COMPILER javac)
  endif()
  cmake_path(ABSOLUTE_PATH ARG_OUTPUT_DIR BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  set(sources "")
  foreach(source ${ARG_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    list(APPEND sources ${source})
  endforeach()
  set(classpath_args "")
  if(ARG_CLASSPATH)
    set(entries "")
    foreach(entry ${ARG_CLASSPATH})
      cmake_path(ABSOLUTE_PATH entry BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
      list(APPEND entries ${entry})
    endforeach()
    string(REPLACE ";" ":" joined "${entries}")
    set(classpath_args -classpath ${joined})
  endif()

  if(ARG_COMPILER STREQUAL "javac")
    if(NOT ARG_RELEASE)
      set(ARG_RELEASE 8)
    endif()
    set(compile ${Java_JAVAC_EXECUTABLE} -source ${ARG_RELEASE} -target ${ARG_RELEASE}
      -bootclasspath ${ZRV_CLASSLIB_JAR} -implicit:none -Xlint:-options -encoding UTF-8 -g
      ${classpath_args} -d ${ARG_OUTPUT_DIR})
  elseif(ARG_COMPILER STREQUAL "ecj")
    if(NOT ARG_RELEASE OR ARG_RELEASE STREQUAL "cldc1.1")
      set(levels -source 1.3 -target cldc1.1)
    elseif(ARG_RELEASE VERSION_LESS 1.3)
      # ecj's oldest language is 1.3; it still writes 1.1 (45.3) and 1.2
      # (46) class files.
      set(levels -source 1.3 -target ${ARG_RELEASE})
    else()
      set(levels -source ${ARG_RELEASE} -target ${ARG_RELEASE})
    endif()
    set(compile ${ZRV_ECJ} ${levels} -bootclasspath ${ZRV_CLASSLIB_JAR} -encoding UTF-8
      -g:lines,source -nowarn -proc:none ${classpath_args} -d ${ARG_OUTPUT_DIR})
  elseif(ARG_COMPILER STREQUAL "jdk")
    if(NOT ARG_RELEASE)
      set(ARG_RELEASE 8)
    endif()
    set(compile ${Java_JAVAC_EXECUTABLE} -source ${ARG_RELEASE} -target ${ARG_RELEASE}
      -implicit:none -Xlint:-options -nowarn -XDsuppressNotes -encoding UTF-8 -g ${classpath_args} -d ${ARG_OUTPUT_DIR})
  else()
    message(FATAL_ERROR "zrv_java_classes(${target}): COMPILER must be javac, ecj or jdk")
  endif()

  set(stamp ${ARG_OUTPUT_DIR}.stamp)
  set(outputs ${stamp})
  set(pack "")
  if(ARG_JAR)
    cmake_path(ABSOLUTE_PATH ARG_JAR BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    list(APPEND outputs ${ARG_JAR})
    set(resource_args "")
    set(resource_files "")
    foreach(dir ${ARG_RESOURCES})
      cmake_path(ABSOLUTE_PATH dir BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND resource_args -C ${dir} .)
      file(GLOB_RECURSE files CONFIGURE_DEPENDS ${dir}/*)
      list(APPEND resource_files ${files})
    endforeach()
    if(ARG_MANIFEST)
      cmake_path(ABSOLUTE_PATH ARG_MANIFEST BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
      set(jar_mode --create --file ${ARG_JAR} --manifest ${ARG_MANIFEST})
      list(APPEND resource_files ${ARG_MANIFEST})
    else()
      set(jar_mode --create --file ${ARG_JAR} --no-manifest)
    endif()
    set(pack
      COMMAND ${CMAKE_COMMAND} -E rm -f ${ARG_JAR}
      COMMAND ${ZRV_JAR_TOOL} ${jar_mode} -C ${ARG_OUTPUT_DIR} . ${resource_args})
  endif()

  add_custom_command(
    OUTPUT ${outputs}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${ARG_OUTPUT_DIR}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${ARG_OUTPUT_DIR}
    COMMAND ${compile} ${sources}
    ${pack}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
    DEPENDS ${sources} ${ZRV_CLASSLIB_JAR} ${resource_files} ${ARG_DEPENDS}
    COMMENT "Compiling Java test classes for ${target}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${outputs})
  add_dependencies(${target} zrv_classlib_archive)
  set_target_properties(${target} PROPERTIES ZRV_JAVA_OUTPUT_DIR ${ARG_OUTPUT_DIR})
  if(ARG_JAR)
    set_target_properties(${target} PROPERTIES ZRV_JAVA_JAR ${ARG_JAR})
  endif()
endfunction()
