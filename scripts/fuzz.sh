#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer and AddressSanitizer and runs each
# for the given number of seconds (default 30), starting from its seed corpus.
#   scripts/fuzz.sh [SECONDS [TARGET...]]
# Names of targets after the seconds run only those. The build goes to
# RESONARA_FUZZ_BUILD_DIR (default build-fuzz); what a run finds and the inputs it keeps
# stay there for the next run. A target that finds a fault does not stop the others: the
# script names the targets that failed at the end and then fails.
set -euo pipefail
seconds=${1:-30}
shift $(($# > 0 ? 1 : 0))
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" clang libclang-rt-14-dev python3
build=${RESONARA_FUZZ_BUILD_DIR:-$root/build-fuzz}
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRESONARA_FUZZ=ON -DRESONARA_PCH=OFF
if (($#)); then
  targets="$*"
else
  targets=$(cd "$root/fuzz" && ls *.cpp | grep -v ReplayMain | sed 's/\.cpp$//')
fi
for t in $targets; do
  cmake --build "$build" --target "fuzz_$t" --parallel "$(nproc)"
done
# Fonts and the toolkit's libraries keep caches to the end of the process.
export LSAN_OPTIONS="suppressions=$root/testsupport/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# Seconds one input may take. Generated data may reach ten million values, a second's
# work for the program that takes over ten under the sanitizers. Under the sanitizers and
# libFuzzer's counters the XML parsers read about a megabyte in three seconds, so a text
# of the longest length takes over ten, and work that grows faster than the text
# takes minutes.
timeout_of() {
  case $1 in
    data_ranges) echo 30 ;;
    *) if reads_xml "$1"; then echo 30; else echo 10; fi ;;
  esac
}
# The targets that read the program's XML. The faults that only size brings out (work that
# grows faster than the text) need texts of megabytes: these targets start from generated
# seeds of that size as well as from their corpus, and libFuzzer's length control, which
# lets an input grow by a few bytes only after thousands of runs without news, is off, so
# that mutation takes an input anywhere up to the longest length. The seeds stay in the
# corpus, as libFuzzer keeps only inputs that reach new code, which a text larger than
# another of its kind seldom does. The time-out flags work that grows too fast. The others
# keep libFuzzer's own choice from their corpus.
max_len=4194304
reads_xml() {
  case $1 in
    xml_text | abcd_document | element_payload | element_params | settings_file | param_layout) return 0 ;;
    *) return 1 ;;
  esac
}
# The dictionaries of a target, fuzz/dict/<name>.dict, joined: the XML syntax and the
# words of the files the target reads.
dictionaries_of() {
  case $1 in
    xml_text) echo xml abcd settings layout ;;
    abcd_document | element_payload | element_params) echo xml abcd ;;
    settings_file) echo xml settings ;;
    param_layout) echo xml layout ;;
  esac
}
failed=()
for t in $targets; do
  work=$build/fuzz-corpus/$t
  mkdir -p "$work"
  options=(-max_total_time="$seconds" -timeout="$(timeout_of "$t")")
  seeds=()
  if reads_xml "$t"; then
    options+=(-max_len="$max_len" -len_control=0 -keep_seed=1)
    seeds=("$build/fuzz-seeds/$t")
    rm -rf "${seeds[0]}"
    python3 "$root/fuzz/large_seeds.py" "$t" "${seeds[0]}" "$max_len"
  else
    options+=(-max_len=0)
  fi
  dictionaries=$(dictionaries_of "$t")
  if [[ -n $dictionaries ]]; then
    dictionary=$build/fuzz-dict/$t.dict
    mkdir -p "$(dirname "$dictionary")"
    for d in $dictionaries; do cat "$root/fuzz/dict/$d.dict"; done >"$dictionary"
    options+=(-dict="$dictionary")
  fi
  echo "== fuzzing $t for ${seconds}s"
  # New inputs go to the first folder, the work corpus; the seeds are only read.
  if ! (cd "$build" && "$build/bin/fuzz_$t" "${options[@]}" "$work" "${seeds[@]}" "$root/fuzz/corpus/$t"); then
    failed+=("$t")
  fi
done
if ((${#failed[@]})); then
  echo "fuzzing found faults in: ${failed[*]} (reproducers in $build)" >&2
  exit 1
fi
