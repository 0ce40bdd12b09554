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
# Warnings are errors only when the caller asks for it with -DRESONARA_WERROR=ON: the
# test script leaves that setting in the cache of the folder it builds, and an ordinary
# build of every target must not inherit it from there.
werror=(-DRESONARA_WERROR=OFF)
for argument in "$@"; do
  case $argument in
    -DRESONARA_WERROR=* | -DRESONARA_WERROR:*=*) werror=() ;;
  esac
done
# Crash reports read function names and source lines: line tables (-g1) carry both, and
# cost a quarter less to compile than full debug information.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRESONARA_DEBUG_INFO=-g1 "${werror[@]}" "$@"
cmake --build "$build" --parallel "$(nproc)" "${targets[@]}"
