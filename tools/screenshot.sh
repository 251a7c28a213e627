#!/usr/bin/env bash
# The README's picture of a game in play, made from the real game on a
# private X server:  tools/screenshot.sh [BUILD] [OUT]
# (defaults build/ and docs/screenshot.png). The Earth game starts, the ship
# is put back at the Earth and backs off until the planet sits in the view,
# the Earth is targeted and the particle beam fires.
set -u
here="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$here/build}" && pwd)"
out="$(realpath -m "${2:-$here/docs/screenshot.png}")"
if [ -z "${QUOX_SCREENSHOT_X:-}" ]; then
  QUOX_SCREENSHOT_X=1 exec "$here/tests/with-xvfb.sh" --own bash "$0" "$build" "$out"
fi

source "$here/tests/e2e/lib.sh" "$build"
ticks_pass() { wait_for_ticks "$1" 30; }

start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 20 || { echo "the game did not start" >&2; exit 1; }
pointer_to 300 300
xdotool key e
wait_for_line '^prototypes complete !$' 90 && wait_for_line '^tick$' 30 || { echo "no game" >&2; exit 1; }
# Back to the Earth: the crash throws the ship out facing it; back off.
xdotool key r
ticks_pass 5
xdotool key --delay 5 $(printf 'z %.0s' $(seq 1 45))
xdotool key t
ticks_pass 40                  # the message line has time to clear
xdotool mousedown 1
ticks_pass 30                  # a few bolts on their way
shot=$(screenshot play)
xdotool mouseup 1
mkdir -p "$(dirname "$out")"
convert "$shot" -crop 800x600+0+0 +repage -strip "$out"
echo "wrote $out"
xdotool key Escape
exits_with 0 20
