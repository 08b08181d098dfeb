#!/bin/sh
# Regenerates expected/<Program>.txt for the programs whose behaviour matches
# Java SE, by running them on OpenJDK (java 17 here). Run by hand after
# changing one of them; CI never runs OpenJDK. The programs named *Rules
# follow the library's own rules (shortest floating-point digits, its own
# messages, charsets and formatter); their expected texts are written by hand
# and are not touched here.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PROGRAMS="NumberText Integers Text Objects"
sources=""
for p in $PROGRAMS; do sources="$sources $here/src/$p.java"; done
javac -source 8 -target 8 -Xlint:none -nowarn -encoding UTF-8 -d "$work" $sources
for p in $PROGRAMS; do
    java -cp "$work" "$p" > "$here/expected/$p.txt"
done
