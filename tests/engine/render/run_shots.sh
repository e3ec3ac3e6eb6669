#!/bin/sh
# Runs a scenario in a window on a virtual X display; the pictures land in the output folder.
# usage: run_shots.sh ROADHAUL SCENARIO OUTDIR [WINDOW]   (WINDOW: 1280x720 unless given)
set -e
here=$(cd "$(dirname "$0")" && pwd)
roadhaul=$1
scenario=$2
out=$3
window=${4:-1280x720}
data="$out/data-$(basename "$scenario" .scn)"
rm -rf "$data"
mkdir -p "$out"
cd "$out"
# full-screen ads close by themselves almost at once, so they do not cover the pictures
ads=""
if "$roadhaul" --help 2>/dev/null | grep -q -- "--ads"; then ads="--ads close=0.2"; fi
# shellcheck disable=SC2086
exec "$here/xvfb.sh" "$roadhaul" --window "$window" --fixed-dt 0.02 --seed 1 --data-dir "$data" $ads --script "$scenario"
