#!/bin/sh
# Regenerates expected/<Program>.txt by running each program on OpenJDK
# (java 17 here). Run by hand after changing a program; CI never runs
# OpenJDK. ThreadStates is not listed: its expectation is OpenJDK's with the
# one line where this machine differs (an interrupted sleep carries no
# message), kept by hand.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PROGRAMS="ProducerConsumer Join Contention"
javac -source 8 -target 8 -Xlint:-options -g -d "$work" "$here"/src/*.java
for p in $PROGRAMS; do
    java -cp "$work" "$p" > "$here/expected/$p.txt"
done
