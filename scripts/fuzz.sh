#!/usr/bin/env bash
# Runs every fuzzer of a ZRV_FUZZ build for a fixed time, all at once, each
# from its checked-in seeds plus what earlier runs in this build tree found.
# Usage: scripts/fuzz.sh BUILD_DIR [SECONDS]
# Prints each fuzzer's executions; fails, with the fuzzer's report, when one
# crashes, leaks, times out on an input or runs out of memory.
set -euo pipefail
build=$1
seconds=${2:-20}
list="$build/fuzzers.txt"
work="$build/fuzz"
mkdir -p "$work"

names=()
pids=()
while read -r exe seeds; do
  [ -n "$exe" ] || continue
  name=$(basename "$exe")
  mkdir -p "$work/$name"
  # New inputs go to the build tree's corpus; the seeds stay as checked in.
  "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=3072 -print_final_stats=1 \
    -artifact_prefix="$work/$name-" "$work/$name" "$seeds" > "$work/$name.log" 2>&1 &
  names+=("$name")
  pids+=("$!")
done < "$list"

failed=0
for i in "${!names[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$name.log")
    echo "fuzz $name: ${runs:-?} executions in ${seconds} s, no crash"
  else
    echo "fuzz $name: FAILED"
    tail -n 60 "$work/$name.log"
    failed=1
  fi
done
exit $failed
