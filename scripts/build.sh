#!/usr/bin/env bash
# Configures and builds the project (Release with debug info) into build/, or into
# the folder named by RESONARA_BUILD_DIR. Extra arguments go to cmake's configure step.
# RESONARA_TARGETS, a space-separated list, builds those targets only instead of all.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${RESONARA_BUILD_DIR:-$root/build}
targets=()
for target in ${RESONARA_TARGETS:-}; do
  targets+=(--target "$target")
done
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
