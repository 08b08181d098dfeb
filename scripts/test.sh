#!/usr/bin/env bash
# Builds and runs every test, one tree per purpose (see CMakePresets.json):
# - release: GCC with warnings as errors on CI; every test, the rewrite
#   variants included (their results do not depend on the sanitizers);
# - asan-fuzz: clang Debug with AddressSanitizer and UBSan; every test but
#   the rewrite variants, then every fuzzer for a fixed short time;
# - tsan: ThreadSanitizer over the tests labelled tsan (the session, engine
#   API, scheduler and engine bridge), which alone are built.
# ZRV_FUZZ_SECONDS sets each fuzzer's time (20 s).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
fuzz_seconds=${ZRV_FUZZ_SECONDS:-20}

# CI machines have little disk: the trees together do not fit, so each is
# removed once its phase has passed.
finished_with() {
  if [ "${CI:-}" = "true" ]; then rm -rf "$root/build-$1"; fi
}

phase_started=0
phase() {
  phase_started=$SECONDS
  echo "== $1"
}
phase_done() {
  echo "== $1 took $((SECONDS - phase_started)) s"
}

# Configures, builds and tests one preset's tree.
run_preset() {
  local preset=$1
  (cd "$root" && cmake --preset "$preset" -DZRV_WERROR=$werror >/dev/null)
  (cd "$root" && cmake --build --preset "$preset" --parallel "$jobs")
  (cd "$root" && ctest --preset "$preset" -j "$jobs")
}

phase "release build (GCC), every test with the rewrite variants"
run_preset release
phase_done release
finished_with release

phase "clang debug build with AddressSanitizer and UBSan: every test, then each fuzzer for ${fuzz_seconds} s"
run_preset asan-fuzz
"$root/scripts/fuzz.sh" "$root/build-asan-fuzz" "$fuzz_seconds"
phase_done asan-fuzz
finished_with asan-fuzz

phase "ThreadSanitizer pass over the session, engine API, scheduler and engine bridge tests"
run_preset tsan
phase_done tsan
finished_with tsan
