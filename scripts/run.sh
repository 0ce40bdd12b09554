#!/usr/bin/env bash
# Installs what is missing, builds, and starts Resonara with the given files.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
build=${RESONARA_BUILD_DIR:-$root/build}
exec "$build/bin/Resonara" "$@"
