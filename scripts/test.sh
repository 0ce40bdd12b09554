#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors, and runs the whole test
# suite. Without a display the suite runs under one Xvfb server. The exit code is ctest's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" -DRESONARA_WERROR=ON
build=${RESONARA_BUILD_DIR:-$root/build}
cd "$build"
# No test is tried twice: a test that needs a retry to pass is a fault to find.
ctest_args=(--output-on-failure --parallel "$(nproc)" "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" ctest "${ctest_args[@]}"
fi
exec ctest "${ctest_args[@]}"
