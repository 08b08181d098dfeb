# Writes the typed views over a ByteBuffer (CharBuffer ... DoubleBuffer) from
# one template, so the six classes can never drift apart.
#   cmake -DTEMPLATE=TypedBuffer.java.in -DOUTPUT_DIR=<dir>/java/nio -P this-file
# Placeholders in the template:
#   @Type@    class name prefix (Int -> IntBuffer)
#   @type@    element type
#   @WIDTH@   bytes per element
#   @DECODE@  element value from the loaded bits `load(i)` (a long)
#   @ENCODE@  bits to store (widened to long) from the element `v`
#   @NOTICE@  the "generated" line; it stands on a line of its own so the
#             line numbers of the classes match the template's
set(NOTICE "// Generated from templates/TypedBuffer.java.in by make_typed_buffers.cmake; edit that file.")

# Type|type|width|decode|encode
set(rows
  "Char|char|2|(char) load(i)|v"
  "Short|short|2|(short) load(i)|v"
  "Int|int|4|(int) load(i)|v"
  "Long|long|8|load(i)|v"
  "Float|float|4|Float.intBitsToFloat((int) load(i))|Float.floatToIntBits(v)"
  "Double|double|8|Double.longBitsToDouble(load(i))|Double.doubleToLongBits(v)")

file(READ ${TEMPLATE} template)
foreach(row ${rows})
  string(REPLACE "|" ";" fields "${row}")
  list(GET fields 0 Type)
  list(GET fields 1 type)
  list(GET fields 2 WIDTH)
  list(GET fields 3 DECODE)
  list(GET fields 4 ENCODE)
  string(CONFIGURE "${template}" text @ONLY)
  if(text MATCHES "@[A-Za-z_]+@")
    message(FATAL_ERROR "${TEMPLATE}: placeholder ${CMAKE_MATCH_0} left unfilled")
  endif()
  file(WRITE ${OUTPUT_DIR}/${Type}Buffer.java "${text}")
endforeach()
