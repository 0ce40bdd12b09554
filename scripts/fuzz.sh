#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and AddressSanitizer and runs each
# for the given number of seconds (default 30), starting from its seed corpus.
set -euo pipefail
seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev
build=$root/build-fuzz
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRESONARA_FUZZ=ON -DRESONARA_PCH=OFF
targets=$(cd "$root/fuzz" && ls *.cpp | grep -v ReplayMain | sed 's/\.cpp$//')
for t in $targets; do
  cmake --build "$build" --target "fuzz_$t" --parallel "$(nproc)"
done
# Fonts and the toolkit's libraries keep caches to the end of the process.
export LSAN_OPTIONS="suppressions=$root/testsupport/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Seconds one input may take. Generated data may reach ten million values, a second's
# work for the program that takes over ten under the sanitizers.
timeout_of() {
  case $1 in
    data_ranges) echo 30 ;;
    *) echo 10 ;;
  esac
}
# The longest input of the XML and document targets: texts of a few megabytes reach the
# faults that only size brings out (work that grows faster than the text), and the
# time-out flags them. The others keep libFuzzer's own choice from their corpus.
length_of() {
  case $1 in
    xml_text|abcd_document|element_payload) echo -max_len=4194304 ;;
    *) echo -max_len=0 ;;
  esac
}
for t in $targets; do
  work=$build/fuzz-corpus/$t
  mkdir -p "$work"
  echo "== fuzzing $t for ${seconds}s"
  (cd "$build" && "$build/bin/fuzz_$t" -max_total_time="$seconds" -timeout="$(timeout_of "$t")" \
      "$(length_of "$t")" \
      "$work" "$root/fuzz/corpus/$t")
done
