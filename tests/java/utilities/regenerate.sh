#!/bin/sh
# Regenerates expected/<Program>.txt by running the programs on OpenJDK
# (java 17 here), compiled against the JDK's own library. Run by hand after
# changing one of these programs; CI never runs OpenJDK. TimerCounts,
# RegexRules, DateRules, TextRules and TimeRules are about the library's own
# rules (or its stepped clock) and keep their hand-checked expectations.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
PROGRAMS="RandomSequence RegexTable TextUtilities TimeClasses"
javac -nowarn -source 8 -target 8 -Xlint:-options -d "$work" "$here"/src/*.java
for p in $PROGRAMS; do
    java -cp "$work" "$p" > "$here/expected/$p.txt"
done
