#!/usr/bin/env bash
# The game's processor use during play: starts the real game from a copy of
# the build output on its own X server, starts an Earth game, and reads the
# process's CPU time (every thread: the game's and the GL driver's) over
# SECONDS of play at the default game delay. Prints the share of one core
# and fails when it reaches the budget of half a core.
#   bench/cpu_share.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../build}" && pwd)"
seconds="${2:-20}"
BUDGET=0.5

if [ -z "${QUOX_CPU_OWN_X:-}" ]; then
  QUOX_CPU_OWN_X=1 exec "$here/../tests/with-xvfb.sh" --own "$0" "$build" "$seconds"
fi

dir="$(mktemp -d /tmp/quox-cpu.XXXXXX)"
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  rm -rf "$dir"
}
trap cleanup EXIT
cp "$build/quox" "$dir/"
cp -r "$build/ppm" "$build/instrux" "$dir/"
# The caches of the build folder, when there are any: the measurement is of
# play, not of a first scan.
cp "$build"/*.voxels "$dir/" 2>/dev/null || true
(cd "$dir" && exec ./quox >"$dir/stdout.log" 2>"$dir/stderr.log") &
pid=$!

# wait_for LIMIT COMMAND...: polls COMMAND until it succeeds or LIMIT seconds pass.
wait_for() {
  local end=$((SECONDS + $1)); shift
  until "$@"; do
    kill -0 "$pid" 2>/dev/null || return 1
    [ "$SECONDS" -lt "$end" ] || return 1
    sleep 0.05
  done
}
window_shown() { xdotool search --name '^Quox$' >/dev/null 2>&1; }
ticking() { [ "$(grep -c '^tick$' "$dir/stdout.log")" -ge 40 ]; }

wait_for 60 window_shown || { echo "cpu_share: the window did not appear" >&2; exit 1; }
# The window's client area starts at (-1, -1) without a window manager.
xdotool mousemove 299 299
xdotool key e
wait_for 120 ticking || { echo "cpu_share: the game did not start" >&2; cat "$dir/stderr.log" >&2; exit 1; }

hz=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
ticks_printed() { grep -c '^tick$' "$dir/stdout.log"; }
c0=$(cpu_ticks); n0=$(ticks_printed); t0=${EPOCHREALTIME/./}
sleep "$seconds"   # the measurement itself: play for this long
c1=$(cpu_ticks); n1=$(ticks_printed); t1=${EPOCHREALTIME/./}
kill -0 "$pid" 2>/dev/null || { echo "cpu_share: the game ended during the measurement" >&2; exit 1; }

awk -v c=$((c1 - c0)) -v hz="$hz" -v us=$((t1 - t0)) -v n=$((n1 - n0)) -v budget="$BUDGET" 'BEGIN {
  wall = us / 1e6; share = c / hz / wall
  printf "CPU during play: %.2f of a core over %.1f s (%.1f ticks a second; budget %.2f)\n", share, wall, n / wall, budget
  exit !(share < budget)
}'
