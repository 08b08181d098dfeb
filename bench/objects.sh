#!/usr/bin/env bash
# Peak RSS per live object of bench/java/LiveObjects (COUNT small objects with
# two int fields and COUNT int[4]) on our VM (vm-run) and on OpenJDK's
# interpreter with the serial collector: the peak of a run keeping COUNT of
# each, less the peak of a run keeping none, over 2 x COUNT objects. Median
# of RUNS runs, alternating the two. Also prints OpenJDK's own used-heap
# figure; ours comes from bench_live_objects. Not a test: CI never runs it.
#
#   bench/objects.sh [-b BUILD_DIR] [-n RUNS] [COUNT]
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
runs=5
while getopts "b:n:" opt; do
    case $opt in
    b) build=$OPTARG ;;
    n) runs=$OPTARG ;;
    *) sed -n '2,9p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
count=${1:-200000}
classes="$build/bench/java"
vm="$build/bin/vm-run"
java=${JAVA:-java}

# Peak RSS in KiB of one run.
peak() {
    /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1
}

median() {
    sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ours=()
theirs=()
for ((k = 0; k < runs; k++)); do
    ours+=($(( $(peak "$vm" -cp "$classes" LiveObjects "$count") - $(peak "$vm" -cp "$classes" LiveObjects 0) )))
    theirs+=($(( $(peak "$java" -Xint -XX:+UseSerialGC -cp "$classes" LiveObjects "$count") \
        - $(peak "$java" -Xint -XX:+UseSerialGC -cp "$classes" LiveObjects 0) )))
done
o=$(printf "%s\n" "${ours[@]}" | median)
t=$(printf "%s\n" "${theirs[@]}" | median)
awk -v o="$o" -v t="$t" -v n="$count" 'BEGIN {
    printf "peak RSS per object: ours %.1f bytes, OpenJDK -Xint serial %.1f bytes, ratio %.2f\n",
        o * 1024 / (2 * n), t * 1024 / (2 * n), o / t }'
"$java" -Xint -XX:+UseSerialGC -cp "$classes" LiveObjects "$count" report | head -n 1 | sed 's/^/OpenJDK /'
