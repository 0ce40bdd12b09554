#!/usr/bin/env bash
# Configures and builds the project (optimised, with line tables) into build/, or into
# the folder named by RESONARA_BUILD_DIR. Extra arguments go to cmake's configure step.
# RESONARA_TARGETS, a space-separated list, builds those targets only instead of all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RESONARA_BUILD_DIR:-$root/build}
targets=()
for target in ${RESONARA_TARGETS:-}; do
  targets+=(--target "$target")
done
# Crash reports read function names and source lines: line tables (-g1) carry both, and
# cost a quarter less to compile than full debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESONARA_DEBUG_INFO=-g1 "$@"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
