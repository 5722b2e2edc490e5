#!/usr/bin/env bash
# Installs what is missing, makes a release build, lays out the runnable folder and starts the program.
#   ./run.sh --demo   switches the program's demonstration mode on (simulated devices) before starting it.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"

demo=0
args=()
for a in "$@"; do
  if [[ "$a" == "--demo" ]]; then demo=1; else args+=("$a"); fi
done

./deps/install.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DCORVANE_BENCH=OFF -DCORVANE_TESTS=OFF
cmake --build build/release
run_dir="$(pwd)/build/release"
echo "Runnable folder: $run_dir"

if [[ $demo == 1 ]]; then
  # GENERAL DEMOVERSION=1 in the settings file beside the program; every other line is kept.
  ini="$run_dir/ControlCorvane.INI"
  touch "$ini"
  tmp="$(mktemp)"
  awk '
    BEGIN { done = 0; insec = 0 }
    /^\[/ {
      if (insec && !done) { print "DEMOVERSION=1"; done = 1 }
      insec = (toupper($0) ~ /^\[GENERAL\][[:space:]\r]*$/)
      print; next
    }
    insec && toupper($0) ~ /^DEMOVERSION[[:space:]]*=/ { if (!done) print "DEMOVERSION=1"; done = 1; next }
    { print }
    END {
      if (!done) { if (!insec) print "[GENERAL]"; print "DEMOVERSION=1" }
    }' "$ini" > "$tmp"
  cat "$tmp" > "$ini"
  rm -f "$tmp"
  echo "Demonstration mode on (GENERAL DEMOVERSION=1 in $ini)."
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" && -z "${QT_QPA_PLATFORM:-}" ]]; then
  echo "No display found: starting under xvfb-run (or set QT_QPA_PLATFORM=offscreen)."
  exec xvfb-run -a "$run_dir/ControlCorvane" ${args[@]+"${args[@]}"}
fi
exec "$run_dir/ControlCorvane" ${args[@]+"${args[@]}"}
