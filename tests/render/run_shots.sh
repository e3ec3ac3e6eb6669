#!/bin/sh
# Runs a scenario in a window on a virtual X display; the pictures land in the output folder.
# usage: run_shots.sh ROADHAUL SCENARIO OUTDIR
set -e
here=$(cd "$(dirname "$0")" && pwd)
roadhaul=$1
scenario=$2
out=$3
data="$out/data-$(basename "$scenario" .scn)"
rm -rf "$data"
mkdir -p "$out"
cd "$out"
exec "$here/xvfb.sh" "$roadhaul" --window 1280x720 --fixed-dt 0.02 --seed 1 --data-dir "$data" --script "$scenario"
