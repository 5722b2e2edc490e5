#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

# Each phase's time, printed at the end (and on failure) so a slow phase shows in CI's log.
phase_names=() phase_secs=() phase_start=$SECONDS
phase() {
  phase_names+=("$1") phase_secs+=($((SECONDS - phase_start)))
  phase_start=$SECONDS
}
report_phases() {
  for i in "${!phase_names[@]}"; do printf 'phase %-16s %5d s\n' "${phase_names[$i]}" "${phase_secs[$i]}"; done
}
trap report_phases EXIT

./deps/install.sh
phase install
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON
cmake --build build/asan
phase sanitizer-build

# Short libFuzzer runs (clang, AddressSanitizer) of the XML reader over the reply fixtures, of the
# message assembly, of the settings file and of the level datagrams, each from its kept inputs in tests/fuzz/corpus;
# CORVANE_FUZZ_SECONDS sets the time of each.
fuzz_targets=(fuzz_reader fuzz_assembly fuzz_settings fuzz_vumeter)
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF
cmake --build build/fuzz --target "${fuzz_targets[@]}"
phase fuzz-build
for target in "${fuzz_targets[@]}"; do
  mkdir -p "build/fuzz/corpus/$target"
  seeds=()
  [[ $target == fuzz_reader ]] && seeds+=(tests/protocol/fixtures)
  [[ -d tests/fuzz/corpus/$target ]] && seeds+=("tests/fuzz/corpus/$target")
  ASAN_OPTIONS="detect_leaks=1" QT_QPA_PLATFORM=offscreen "build/fuzz/tests/$target" \
    -max_total_time="${CORVANE_FUZZ_SECONDS:-30}" -timeout=20 -rss_limit_mb=4096 -max_len=1048576 \
    "build/fuzz/corpus/$target" "${seeds[@]}" 2>&1 | tail -n 3
done
phase fuzz-runs

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/tests/support/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build/asan --output-on-failure -j "$(nproc)"
phase tests
