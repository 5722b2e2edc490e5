#!/bin/sh
# Runs bench_full_disk on a small tmpfs of its own (needs root), unmounted afterwards.
# Usage: bench/full_disk.sh <bench_full_disk binary> [size, default 8m]
set -e
bin=$(realpath "$1")
size=${2:-8m}
dir=$(mktemp -d /tmp/corvane-fulldisk.XXXXXX)
mount -t tmpfs -o size="$size" tmpfs "$dir"
trap 'umount "$dir"; rmdir "$dir"' EXIT INT TERM
CORVANE_FULLDISK_DIR="$dir" "$bin"
