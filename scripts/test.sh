#!/usr/bin/env bash
# Builds and runs every test, one tree per purpose (see CMakePresets.json):
# - release: GCC with warnings as errors on CI; every test, the rewrite
#   variants included (their results do not depend on the sanitizers);
# - asan-fuzz: clang Debug with AddressSanitizer and UBSan; every test but
#   the rewrite variants, then every fuzzer for a fixed short time;
# - tsan: ThreadSanitizer over the tests labelled tsan (the session, engine
#   API, scheduler and engine bridge), which alone are built.
# Each tree after the first builds while the tree before it runs its tests.
# ZRV_FUZZ_SECONDS sets each fuzzer's time (20 s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
fuzz_seconds=${ZRV_FUZZ_SECONDS:-20}

# CI machines have little disk: the trees together do not fit, so each is
# removed once its tests have passed (two exist at once: one testing, the
# next building).
finished_with() {
  if [ "${CI:-}" = "true" ]; then rm -rf "$root/build-$1"; fi
}

step_started=0
step() {
  step_started=$SECONDS
  echo "== $1"
}
step_done() {
  echo "== $1 took $((SECONDS - step_started)) s"
}

configure() {
  (cd "$root" && cmake --preset "$1" -DZRV_WERROR=$werror >/dev/null)
}
build() {
  (cd "$root" && cmake --build --preset "$1" --parallel "$jobs")
}
run_tests() {
  (cd "$root" && ctest --preset "$1" -j "$jobs")
}

# The next tree builds at the lowest priority while a tree's tests run: the
# tests leave most cores idle (waits, timers, one long test at the end), and
# a test wanting its core gets it at once, so only the idle time is used.
# The build's output goes to a log, shown when it fails.
background_build=""
background_pid=""
start_background_build() {
  background_build=$1
  # In a session of its own, so that a failing step stops it with its
  # compilers (see the trap below).
  setsid bash -c 'cd "$1" && cmake --preset "$2" -DZRV_WERROR="$3" >/dev/null &&
    nice -n 19 cmake --build --preset "$2" --parallel "$4"' build "$root" "$1" "$werror" "$jobs" \
    > "$root/build-$1.log" 2>&1 &
  background_pid=$!
}
stop_background_build() {
  if [ -n "$background_pid" ]; then kill -- -"$background_pid" 2>/dev/null || true; fi
}
trap stop_background_build EXIT
finish_background_build() {
  local started=$SECONDS
  if ! wait "$background_pid"; then
    echo "== the $background_build build failed:"
    tail -n 80 "$root/build-$background_build.log"
    exit 1
  fi
  echo "== the $background_build build (beside the tests) ended $((SECONDS - started)) s after them"
  background_pid=""
  rm -f "$root/build-$background_build.log"
}

step "release build (GCC)"
configure release
build release
step_done "release build"

step "release: every test with the rewrite variants; the clang ASan/UBSan tree builds beside them"
start_background_build asan-fuzz
run_tests release
step_done "release tests"
finished_with release
finish_background_build

step "clang debug with AddressSanitizer and UBSan: every test, then each fuzzer for ${fuzz_seconds} s; the TSan tree builds beside them"
start_background_build tsan
run_tests asan-fuzz
"$root/scripts/fuzz.sh" "$root/build-asan-fuzz" "$fuzz_seconds"
step_done "asan-fuzz tests and fuzzers"
finished_with asan-fuzz
finish_background_build

step "ThreadSanitizer pass over the session, engine API, scheduler and engine bridge tests"
run_tests tsan
step_done "tsan tests"
finished_with tsan
