#!/bin/sh
# Times each kernel of Loops.java under our VM (vm-run) and OpenJDK's
# interpreter (java -Xint), wall-clock seconds including start-up.
#   bench/interp/run.sh [BUILD_DIR]   (default: build)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
javac -source 8 -target 8 -Xlint:-options -bootclasspath "$build/engine/classlib/classlib.jar" \
    -d "$work" "$here/Loops.java"
seconds() {
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    echo "$end - $start" | bc
}
printf '%-8s %10s %10s\n' kernel vm-run java-Xint
n=1
for kernel in fib arith arrays virtual; do
    args=$(seq -s ' ' 1 $n)
    ours=$(seconds "$build/bin/vm-run" -cp "$work" Loops $args)
    theirs=$(seconds java -Xint -cp "$work" Loops $args)
    printf '%-8s %10.2f %10.2f\n' "$kernel" "$ours" "$theirs"
    n=$((n + 1))
done
