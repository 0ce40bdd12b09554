#!/usr/bin/env bash
# Installs what is missing, builds, and starts Resonara; arguments go to the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The program and what it loads; the tests are built by scripts/test.sh.
RESONARA_TARGETS=${RESONARA_TARGETS:-Resonara} "$root/scripts/build.sh"
build=${RESONARA_BUILD_DIR:-$root/build}
exec "$build/bin/Resonara" "$@"
