#!/usr/bin/env bash
# Builds and runs every test: a release build, a debug build with
# AddressSanitizer and UBSan, a clang build of the whole tree whose fuzzers
# each run for a fixed short time, and a ThreadSanitizer pass over the
# session, engine API, scheduler and engine bridge tests.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
"$root/scripts/install-deps.sh"

werror=OFF
if [ "${CI:-}" = "true" ]; then werror=ON; fi
fuzz_seconds=${ZRV_FUZZ_SECONDS:-20}

# CI machines have little disk: the four trees together do not fit, so each
# is removed once its phase has passed.
finished_with() {
  if [ "${CI:-}" = "true" ]; then rm -rf "$1"; fi
}

echo "== release build"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRV_WERROR=$werror
(cd "$root/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")
finished_with "$root/build"

echo "== debug build with AddressSanitizer and UBSan"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DZRV_SANITIZE=ON -DZRV_WERROR=$werror
(cd "$root/build-asan" && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --output-on-failure -j "$jobs")
finished_with "$root/build-asan"

echo "== clang build with the fuzzers, each run for ${fuzz_seconds} s"
"$root/scripts/build.sh" "$root/build-clang" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRV_WERROR=$werror \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DZRV_FUZZ=ON
"$root/scripts/fuzz.sh" "$root/build-clang" "$fuzz_seconds"
finished_with "$root/build-clang"

echo "== ThreadSanitizer pass over the session, engine API, scheduler and engine bridge tests"
# The UI is configured (the engine bridge's tests need Qt); only the tests
# labelled tsan and what they link are built.
cmake -S "$root" -B "$root/build-tsan" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZRV_TSAN=ON \
  -DZRV_WERROR=$werror >/dev/null
cmake --build "$root/build-tsan" --parallel "$jobs" --target tsan_tests
(cd "$root/build-tsan" && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$root/tests/tsan-suppressions.txt" \
  ctest --output-on-failure -j "$jobs" -L tsan)
