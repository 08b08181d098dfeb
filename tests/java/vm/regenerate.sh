#!/bin/sh
# Regenerates expected/<Program>.txt by running each test program on OpenJDK
# (java 17 here) with jdk/Out.java in place of the native-backed src/Out.java.
# Run by hand after changing a program; CI never runs OpenJDK. Programs whose
# expected text is not OpenJDK's (machine-specific messages) are not listed in
# PROGRAMS and keep their hand-written expectation.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PROGRAMS="Arith Control Exceptions ClassInit Dispatch Arrays Monitors Deep Uncaught Rewrites"
sources=""
for p in $PROGRAMS; do sources="$sources $here/src/$p.java"; done
javac -source 8 -target 8 -Xlint:-options -g -d "$work" "$here/jdk/Out.java" $sources
for p in $PROGRAMS; do
    # The uncaught-exception report goes to stderr on OpenJDK and to the one
    # console here, after everything the program printed.
    java -Xss1m -cp "$work" "$p" > "$here/expected/$p.txt" 2> "$work/err.txt" || true
    cat "$work/err.txt" >> "$here/expected/$p.txt"
done
