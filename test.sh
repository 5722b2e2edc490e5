#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./deps/install.sh
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON
cmake --build build/asan
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$(pwd)/tests/support/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
ctest --test-dir build/asan --output-on-failure -j "$(nproc)"

# A short libFuzzer run of the XML reader over the reply fixtures (clang, AddressSanitizer).
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_FUZZ=ON -DCORVANE_BENCH=OFF
cmake --build build/fuzz --target fuzz_reader
mkdir -p build/fuzz/corpus
ASAN_OPTIONS="detect_leaks=1" build/fuzz/tests/fuzz_reader -max_total_time="${CORVANE_FUZZ_SECONDS:-30}" \
  -timeout=20 -rss_limit_mb=4096 -max_len=1048576 -print_final_stats=1 build/fuzz/corpus tests/protocol/fixtures
