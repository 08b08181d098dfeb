#!/usr/bin/env bash
# Times the Java benchmarks of bench/java on our VM (vm-run) and on OpenJDK's
# interpreter (java -Xint), alternating the two, and prints per benchmark the
# median wall time of each, the ratio ours / theirs, whether the checksums
# agree, and the geometric mean of the ratios. Not a test: CI never runs it.
#
#   bench/run.sh [-b BUILD_DIR] [-n RUNS] [-B BASE_VM] [BENCHMARK...]
#
# With -B, a second vm-run (say one built from an earlier commit) joins the
# alternation, and the table also gives its median and ratio, so that a change
# is measured against its base in one run on one machine.
#
# BUILD_DIR defaults to build (the classes are in BUILD_DIR/bench/java, built
# by the target bench_java_classes, and the VM is BUILD_DIR/bin/vm-run); RUNS
# defaults to 5; the default benchmarks are all of bench/java. JAVA names the
# java launcher (default: java on the PATH).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
build="$here/../build"
runs=5
base=""
while getopts "b:n:B:" opt; do
    case $opt in
    b) build=$OPTARG ;;
    n) runs=$OPTARG ;;
    B) base=$OPTARG ;;
    *) sed -n '2,17p' "$0" >&2; exit 2 ;;
    esac
done
shift $((OPTIND - 1))

classes="$build/bench/java"
vm="$build/bin/vm-run"
java=${JAVA:-java}
if [ ! -x "$vm" ] || [ ! -d "$classes" ]; then
    echo "missing $vm or $classes: build the targets vm-run and bench_java_classes first" >&2
    exit 2
fi
if [ $# -gt 0 ]; then
    benchmarks=("$@")
else
    benchmarks=()
    for f in "$here"/java/*.java; do
        benchmarks+=("$(basename "$f" .java)")
    done
fi

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

# Runs a command, appends its wall time in seconds to $1 and its output to $2.
timed() {
    local times=$1 output=$2
    shift 2
    local start end
    start=$(date +%s%N)
    "$@" >> "$output" 2>&1 || echo "exit status $?" >> "$output"
    end=$(date +%s%N)
    echo "$(( (end - start) / 1000000 ))" >> "$times"
}

median() {
    sort -n "$1" | awk '{ v[NR] = $1 } END { if (NR % 2) m = v[(NR + 1) / 2]; else m = (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.3f", m / 1000 }'
}

if [ -n "$base" ]; then
    printf "%-12s %10s %10s %10s %8s %8s  %s\n" benchmark "base s" "ours s" "-Xint s" "base" ratio checksum
else
    printf "%-12s %10s %10s %8s  %s\n" benchmark "ours s" "-Xint s" ratio checksum
fi
ratios=()
base_ratios=()
for b in "${benchmarks[@]}"; do
    touch "$out/$b.base.out"
    for ((k = 0; k < runs; k++)); do
        if [ -n "$base" ]; then
            timed "$out/$b.base.t" "$out/$b.base.out" "$base" -cp "$classes" "$b"
        fi
        timed "$out/$b.ours.t" "$out/$b.ours.out" "$vm" -cp "$classes" "$b"
        timed "$out/$b.jdk.t" "$out/$b.jdk.out" "$java" -Xint -cp "$classes" "$b"
    done
    ours=$(median "$out/$b.ours.t")
    theirs=$(median "$out/$b.jdk.t")
    ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
    # Every run must print the same checksum, on every machine.
    if [ "$(sort -u "$out/$b.ours.out" "$out/$b.base.out" "$out/$b.jdk.out" | wc -l)" -eq 1 ]; then
        verdict="match ($(head -n 1 "$out/$b.jdk.out"))"
    else
        verdict="DIFFER: ours $(sort -u "$out/$b.ours.out" | tr '\n' ' ')/ -Xint $(sort -u "$out/$b.jdk.out" | tr '\n' ' ')"
    fi
    if [ -n "$base" ]; then
        before=$(median "$out/$b.base.t")
        base_ratio=$(awk -v a="$before" -v b="$theirs" 'BEGIN { printf "%.2f", a / b }')
        printf "%-12s %10s %10s %10s %8s %8s  %s\n" "$b" "$before" "$ours" "$theirs" "$base_ratio" "$ratio" "$verdict"
        base_ratios+=("$base_ratio")
    else
        printf "%-12s %10s %10s %8s  %s\n" "$b" "$ours" "$theirs" "$ratio" "$verdict"
    fi
    ratios+=("$ratio")
done
geomean() {
    awk '{ s += log($1); n++ } END { printf "%.2f over %d benchmarks", exp(s / n), n }'
}
if [ -n "$base" ]; then
    echo "geometric mean ratio (base / java -Xint): $(printf "%s\n" "${base_ratios[@]}" | geomean)"
fi
echo "geometric mean ratio (ours / java -Xint): $(printf "%s\n" "${ratios[@]}" | geomean)"
