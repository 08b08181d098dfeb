# Writes StringBuffer.java from StringBuilder.java: the class name changes and
# every method marked "/* synchronized */" becomes synchronized.
#   cmake -DINPUT=StringBuilder.java -DOUTPUT=StringBuffer.java -P this-file
file(READ ${INPUT} text)
string(REPLACE "StringBuilder" "StringBuffer" text "${text}")
string(REPLACE "/* synchronized */" "synchronized" text "${text}")
file(WRITE ${OUTPUT} "// Generated from StringBuilder.java by make_string_buffer.cmake; edit that file.\n${text}")
