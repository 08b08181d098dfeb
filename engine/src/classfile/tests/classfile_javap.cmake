# Writes `javap -v -p` of every class file under DIR into OUT, in one run of
# javap. Called as: cmake -DJAVAP=... -DDIR=... -DOUT=... -P classfile_javap.cmake
file(GLOB_RECURSE classes RELATIVE ${DIR} ${DIR}/*.class)
list(SORT classes)
if(NOT classes)
  message(FATAL_ERROR "no class files under ${DIR}")
endif()
# UTF-8 output whatever the locale, so non-ASCII names and texts survive.
execute_process(
  COMMAND ${JAVAP} -J-Dfile.encoding=UTF-8 -J-Dsun.stdout.encoding=UTF-8 -v -p ${classes}
  WORKING_DIRECTORY ${DIR}
  OUTPUT_FILE ${OUT}.tmp
  RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "javap failed (${rc}) for ${DIR}")
endif()
file(RENAME ${OUT}.tmp ${OUT})
