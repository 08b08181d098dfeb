# Run by cmake --install: writes the desktop entry into the prefix given at
# install time (which may differ from the one configured), its Exec naming
# the installed program by its full path, so a user prefix whose bin/ is not
# on the PATH still opens .jar files from the file manager.
#
# In: ZRV_DESKTOP_TEMPLATE (the entry with @ZRV_DESKTOP_EXEC@), and the
# install's CMAKE_INSTALL_PREFIX and DESTDIR.

set(program "${CMAKE_INSTALL_PREFIX}/bin/vantorelle")
# Exec quoting: the path in double quotes, with ", `, $ and \ escaped by a
# backslash; the desktop file's own string escape then doubles every
# backslash, and a literal % is written %%.
string(REPLACE "\\" "\\\\" quoted "${program}")
string(REPLACE "\"" "\\\"" quoted "${quoted}")
string(REPLACE "`" "\\`" quoted "${quoted}")
string(REPLACE "$" "\\$" quoted "${quoted}")
string(REPLACE "\\" "\\\\" quoted "${quoted}")
string(REPLACE "%" "%%" quoted "${quoted}")
set(ZRV_DESKTOP_EXEC "\"${quoted}\"")

set(target "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/share/applications/vantorelle.desktop")
message(STATUS "Installing: ${target}")
configure_file("${ZRV_DESKTOP_TEMPLATE}" "${target}" @ONLY)
