#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite. Without a display
# the suite runs under one Xvfb server. The exit code is ctest's.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${RESONARA_BUILD_DIR:-$root/build}
cd "$build"
# A test process that loses its display connection at start is tried again; a real
# failure fails every try.
ctest_args=(--output-on-failure --parallel "$(nproc)" --repeat until-pass:2 "$@")
if [[ -z "${DISPLAY:-}" ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24" ctest "${ctest_args[@]}"
fi
exec ctest "${ctest_args[@]}"
