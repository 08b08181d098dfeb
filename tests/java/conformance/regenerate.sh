#!/bin/sh
# Regenerates expected/<Program>.txt by running every program of src/ on
# OpenJDK (java 17 here), compiled against the JDK's own library. Run by hand
# after changing a program and look at the diff; CI never runs OpenJDK.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
javac -nowarn -source 8 -target 8 -Xlint:-options -encoding UTF-8 -d "$work" "$here"/src/*.java
for source in "$here"/src/*.java; do
    p=$(basename "$source" .java)
    java -cp "$work" "$p" > "$here/expected/$p.txt"
done
