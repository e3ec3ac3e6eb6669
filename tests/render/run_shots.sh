#!/bin/sh
# Leak checks stay with the headless tests: the display and GL drivers keep memory to the end.
# Runs a scenario in a window on a virtual X display; the pictures land in the output folder.
# usage: run_shots.sh ROADHAUL SCENARIO OUTDIR
set -e
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run not found: window screenshots skipped"
  exit 77
fi
roadhaul=$1
scenario=$2
out=$3
data="$out/data-$(basename "$scenario" .scn)"
rm -rf "$data"
mkdir -p "$out"
cd "$out"
exec xvfb-run -a -s "-screen 0 1600x900x24" env SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" \
  "$roadhaul" --window 1280x720 --fixed-dt 0.02 --seed 1 --data-dir "$data" --script "$scenario"
