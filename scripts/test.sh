#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs the whole test
# suite. Without a display the suite runs under one Xvfb server.
#
# Then the safety nets, in a second build folder (RESONARA_CHECK_DIR, default build-check):
# the libraries, the program's code, the test programs that need no display and the fuzz
# targets are compiled without precompiled headers (a missing include shows there) and with
# AddressSanitizer and UndefinedBehaviorSanitizer, and the headless tests and every fuzz
# corpus run under them. RESONARA_CHECKS=0 leaves them out. The exit code is the first
# failure's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DRESONARA_WERROR=ON
build=${RESONARA_BUILD_DIR:-$root/build}

run_ctest() {
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" ctest "$@"
  else
    ctest "$@"
  fi
}

# No test is tried twice: a test that needs a retry to pass is a fault to find.
status=0
run_ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@" || status=$?

if [[ "${RESONARA_CHECKS:-1}" != 0 ]]; then
  check=${RESONARA_CHECK_DIR:-$root/build-check}
  # Unoptimised: the checks look for memory faults, and -O0 halves their compile time.
  cmake -S "$root" -B "$check" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DRESONARA_WERROR=ON -DRESONARA_PCH=OFF -DRESONARA_SANITIZE=ON
  cmake --build "$check" --parallel "$(nproc)" \
    --target resonara_headless_tests resonara_fuzz_targets wxgChart ResonaraCore
  # The suppressions cover what the toolkit's libraries keep until exit.
  checks=0
  UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$root/testsupport/lsan.supp" \
    ctest --test-dir "$check" --output-on-failure --parallel "$(nproc)" -L 'headless|fuzz' || checks=$?
  ((status)) || status=$checks
fi
exit "$status"
