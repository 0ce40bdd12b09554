#!/usr/bin/env bash
# Installs what is missing, builds, and runs the test suite on two builds; without a
# display each run has one Xvfb server. Warnings are errors. Extra arguments go to both
# whole-suite ctest runs, not to the layout run under a window manager. Both runs go ahead whatever the first finds; their summaries close the
# output, and the script fails when either run fails.
#
# 1. The whole suite on build-check/ (RESONARA_CHECK_DIR): every library, program, test
#    program, fuzz target and benchmark compiled by clang with AddressSanitizer and
#    UndefinedBehaviorSanitizer (float-cast-overflow included), so every test, the ones
#    that need a display included, runs under them.
# 2. The optimised gcc build of scripts/run.sh (RESONARA_BUILD_DIR, default build/), the
#    code as users run it: the framework's crash-report and stack-trace suites, whose
#    source lines are read from gcc's debug information only, and the suites of the
#    numerics, the optical model, the elements and the beam evaluators. Only their test
#    programs are built.
# 3. The frame's layout suite of the first build again, on a small screen (1024x700)
#    under a window manager (openbox), which sizes and decorates the frame itself as it
#    does on a user's desktop, where the bare display of the other runs gives the frame
#    exactly the size it asks for.
#
# RESONARA_CHECKS=0 leaves out the first run and runs the whole suite on the optimised
# build instead, and the layout suite under the window manager on that build.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
checks=${RESONARA_CHECKS:-1}
optimised=${RESONARA_BUILD_DIR:-$root/build}
# The optimised run's suites, by label, and the test programs they need; of the optical
# model only the headless suites (its display suites draw its icons).
optimisedSuites='^(utilsQZ|ResonaraElements|ResonaraMath):|^(wxQZ|ResonaraModel):headless$'
optimisedPrograms='utilsQZ_tests wxQZ_trace_tests ResonaraModel_tests ResonaraElements_tests ResonaraMath_tests'

run_ctest() {
  if [[ -z "${DISPLAY:-}" ]]; then
    xvfb-run -a -s "-screen 0 1600x1200x24" ctest "$@"
  else
    ctest "$@"
  fi
}

# No test is tried twice: a test that needs a retry to pass is a fault to find.
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
runs=()
failed=0
run_suite() {
  local title=$1 build=$2
  shift 2
  runs+=("$title")
  run_ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@" 2>&1 \
    | tee "$logs/${#runs[@]}" || failed=1
}

layoutSuite='^Resonara\.FrameLayoutTest$'
# The script's own arguments choose among the whole suite's tests and do not reach this
# run: it always runs the layout suite, and fails when no test answers to its name, so a
# renamed suite cannot pass with nothing run.
run_managed() {
  local build=$1
  runs+=("layout suite under a window manager on a 1024x700 screen, $build")
  # RESONARA_WINDOW_MANAGER has the suite wait for the window manager and fail without it.
  xvfb-run -a -s "-screen 0 1024x700x24" sh -c \
    'openbox >/dev/null 2>&1 & wm=$!; RESONARA_WINDOW_MANAGER=1 ctest "$@"; status=$?; kill "$wm"; exit "$status"' \
    sh --test-dir "$build" --output-on-failure --no-tests=error -R "$layoutSuite" 2>&1 | tee "$logs/${#runs[@]}" || failed=1
}

if [[ "$checks" != 0 ]]; then
  "$root/scripts/install-deps.sh" clang lld libclang-rt-14-dev
  check=${RESONARA_CHECK_DIR:-$root/build-check}
  # The compiler cache takes files built with a precompiled header only when told that
  # the header's macros and build time may be left out of its key.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
  # Unoptimised, compiled by clang and linked by lld: the sanitizers look for memory
  # faults, and clang compiles this code in about half gcc's time, with precompiled
  # headers in half again; its sanitized test programs also start in a fraction of the
  # time. The sanitizers' reports need line tables only (-g1), which cost a quarter less
  # to compile than full debug information.
  CC=clang CXX=clang++ cmake -S "$root" -B "$check" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 -DRESONARA_DEBUG_INFO=-g1 \
    -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld -DCMAKE_SHARED_LINKER_FLAGS=-fuse-ld=lld \
    -DRESONARA_WERROR=ON -DRESONARA_PCH=ON -DRESONARA_SANITIZE=ON -DRESONARA_BENCH=ON
  cmake --build "$check" --parallel "$(nproc)"
  # The suppressions cover only what the desktop libraries keep until exit.
  export LSAN_OPTIONS="suppressions=$root/testsupport/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  export UBSAN_OPTIONS="print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  run_suite "sanitized clang build $check: whole suite" "$check" "$@"
  run_managed "$check"
  RESONARA_TARGETS=$optimisedPrograms "$root/scripts/build.sh" -DRESONARA_WERROR=ON
  run_suite "optimised gcc build $optimised: labels $optimisedSuites" "$optimised" -L "$optimisedSuites" "$@"
else
  "$root/scripts/install-deps.sh"
  "$root/scripts/build.sh" -DRESONARA_WERROR=ON
  run_suite "optimised gcc build $optimised: whole suite" "$optimised" "$@"
  run_managed "$optimised"
fi

for i in "${!runs[@]}"; do
  echo
  echo "== ${runs[$i]}"
  sed -n -e '/tests passed, /p' -e '/^No tests were found/p' -e '/^Total Test time/p' -e '/^The following tests /,$p' "$logs/$((i + 1))"
done
exit "$failed"
