#!/usr/bin/env bash
# The window among monitors and under a real window manager, on a 1920 x 1080
# screen: with two monitors the window opens sized for, and in the middle of,
# the one under the pointer (a 1024 x 600 one keeps it below the plan's size);
# under openbox one F11 goes full screen, the next brings the window back
# where it was at its size, every time, and --fullscreen starts full screen
# and F11 leaves it.
source "$(dirname "$0")/lib.sh" "$1"

window_id() { xdotool search --name '^Quox$' | head -1; }
# geometry: the window's client area on the screen as "X Y W H".
geometry() {
  xwininfo -id "$(window_id)" 2>/dev/null |
    awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
         /Width:/ { w = $2 } /Height:/ { h = $2 } END { print x, y, w, h }'
}
geometry_is() { [ "$(geometry)" = "$1" ]; }
size_is() { [ "$(geometry | cut -d' ' -f3-)" = "$1" ]; }

# ---------------------------------------------------------------- two monitors
# A small monitor on the left and a tall one on the right; the X screen's own
# monitor stays listed after them, as the whole of the screen.
xrandr --setmonitor small 1024/254x600/286+0+0 none
xrandr --setmonitor tall 896/254x1080/286+1024+0 none
xdotool mousemove 500 300
E2E_WINDOW="--window"
start_game
check "under the pointer on the 1024 x 600 monitor: 640x480 in its middle" \
  wait_until 20 geometry_is "192 60 640 480"
xdotool mousemove 300 200 key Escape
check "Escape ends the game with code 0" exits_with 0 30

xdotool mousemove 1400 500
start_game
check "under the pointer on the 896 x 1080 monitor: 716x537 in its middle" \
  wait_until 20 geometry_is "1114 271 716 537"
xdotool mousemove 1400 500 key Escape
check "Escape ends the game with code 0" exits_with 0 30
xrandr --delmonitor small
xrandr --delmonitor tall

# ---------------------------------------------------------------- openbox
openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
wm=$!
# (wait_until gives up at once without a game running.)
wm_running() {
  local end=$(( $(now_us) + 30000000 ))
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    [ "$(now_us)" -lt "$end" ] || return 1
    sleep "$E2E_POLL"
  done
}
check "openbox manages the screen" wm_running

xdotool mousemove 960 540
start_game
check "the window opens 1152x864" wait_until 20 size_is "1152 864"
# Where openbox put it, below its title bar, once it has framed it.
framed() { xprop -id "$(window_id)" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; }
check "openbox frames the window" wait_until 20 framed
placed=$(geometry)
echo "   placed at $placed"
for round in 1 2 3; do
  xdotool mousemove 960 540 key F11
  check "F11 ($round): one press fills the screen" wait_until 20 geometry_is "0 0 1920 1080"
  xdotool mousemove 960 540 key F11
  check "F11 ($round): one press brings the window back where it was, at its size" \
    wait_until 20 geometry_is "$placed"
done
xdotool mousemove 960 540 key Escape
check "Escape ends the game with code 0" exits_with 0 30

E2E_WINDOW="--fullscreen"
start_game
check "--fullscreen opens filling the screen" wait_until 20 geometry_is "0 0 1920 1080"
xdotool mousemove 960 540 key F11
check "F11 leaves the full screen for a window at the comfortable size" wait_until 20 size_is "1152 864"
xdotool mousemove 960 540 key F11
check "F11 fills the screen again" wait_until 20 geometry_is "0 0 1920 1080"
xdotool mousemove 960 540 key Escape
check "Escape ends the game with code 0" exits_with 0 30

kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
finish
