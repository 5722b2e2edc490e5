#!/usr/bin/env bash
# Installs what is missing, makes a release build, lays out the runnable folder and starts the program.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
./deps/install.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=OFF -DCORVANE_TESTS=OFF
cmake --build build/release
run_dir="$(pwd)/build/release"
echo "Runnable folder: $run_dir"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: starting under xvfb-run (or set QT_QPA_PLATFORM=offscreen)."
  exec xvfb-run -a "$run_dir/ControlCorvane" "$@"
fi
exec "$run_dir/ControlCorvane" "$@"
