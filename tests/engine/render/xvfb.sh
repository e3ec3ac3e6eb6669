#!/bin/sh
# Runs a command on a virtual X display; exit code 77 (skipped) without xvfb-run.
# Leak checks stay with the headless tests (the display and GL drivers keep memory to the end), and
# races inside Mesa's own threads are not ours.
here=$(cd "$(dirname "$0")" && pwd)
if ! command -v xvfb-run >/dev/null 2>&1; then
  echo "xvfb-run not found: window tests skipped"
  exit 77
fi
# the screen is tall enough for a window standing upright
exec xvfb-run -a -s "-screen 0 1600x1400x24" env SDL_AUDIODRIVER=dummy LIBGL_ALWAYS_SOFTWARE=1 \
  ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" TSAN_OPTIONS="${TSAN_OPTIONS:-} suppressions=$here/tsan.supp" "$@"
