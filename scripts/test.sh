#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite; without a display the
# suite runs under one Xvfb server. Warnings are errors. Extra arguments go to ctest.
#
# The suite runs on one build (RESONARA_CHECK_DIR, default build-check/): every library,
# program, test program, fuzz target and benchmark compiled without precompiled headers
# (a missing include shows there) and with AddressSanitizer and UndefinedBehaviorSanitizer
# (float-cast-overflow included), so every test, the ones that need a display included,
# runs under them.
#
# RESONARA_CHECKS=0 runs the suite on the optimised build of scripts/run.sh instead
# (RESONARA_BUILD_DIR, default build/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

if [[ "${RESONARA_CHECKS:-1}" != 0 ]]; then
  "$root/scripts/install-deps.sh" clang lld libclang-rt-14-dev
  build=${RESONARA_CHECK_DIR:-$root/build-check}
  # Unoptimised, compiled by clang and linked by lld: the sanitizers look for memory
  # faults, and clang compiles this code in about half gcc's time; its sanitized test
  # programs also start in a fraction of the time.
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
    -DRESONARA_WERROR=ON -DRESONARA_PCH=OFF -DRESONARA_SANITIZE=ON -DRESONARA_BENCH=ON
  cmake --build "$build" --parallel "$(nproc)"
  # The suppressions cover only what the desktop libraries keep until exit.
  export LSAN_OPTIONS="suppressions=$root/testsupport/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
else
  "$root/scripts/install-deps.sh"
  build=${RESONARA_BUILD_DIR:-$root/build}
  "$root/scripts/build.sh" -DRESONARA_WERROR=ON
fi

run_ctest() {
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" ctest "$@"
  else
    ctest "$@"
  fi
}

# No test is tried twice: a test that needs a retry to pass is a fault to find.
run_ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
