# Writes the C++ source holding the CA bundle's PEM text.
# Usage: cmake -DBUNDLE=<pem file> -DOUTPUT=<cpp file> -P ZrvRoots.cmake
file(READ "${BUNDLE}" pem)
# Only the certificates: comments and blank lines of the bundle are dropped.
string(REGEX MATCHALL "-----BEGIN CERTIFICATE-----[^-]+-----END CERTIFICATE-----" certificates "${pem}")
list(LENGTH certificates count)
if(count EQUAL 0)
  message(FATAL_ERROR "no certificates in ${BUNDLE}")
endif()
string(JOIN "\n" text ${certificates})
file(WRITE "${OUTPUT}.new" "// Generated from ${BUNDLE} (${count} certificates); do not edit.\n#include \"vm/midp/tls_roots.h\"\n\nnamespace zrv::tls {\n\nconst std::string_view ROOTS_PEM = R\"zrvroots(${text}\n)zrvroots\";\n\n} // namespace zrv::tls\n")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
