#!/usr/bin/env bash
# The pointer as the real X server sees it: in play it is kept in the main
# view (a corner crossed in one move puts it back once, on both axes); in a
# window it is free while paused and on the help pages, and play captures it
# again in the middle; in full screen it stays captured while paused.
source "$(dirname "$0")/lib.sh" "$1"
export QUOX_CENSUS=1   # toggle_pause reads the census

pointer_xy() { xdotool getmouselocation | sed 's/x:\([0-9-]*\) y:\([0-9-]*\).*/\1 \2/'; }
# pointer_near X Y: within two pixels of window pixel (X, Y).
pointer_near() {
  local x y; read -r x y <<<"$(pointer_xy)"
  local dx=$(( x - $1 - E2E_ORIGIN )) dy=$(( y - $2 - E2E_ORIGIN ))
  [ "$dx" -ge -2 ] && [ "$dx" -le 2 ] && [ "$dy" -ge -2 ] && [ "$dy" -le 2 ]
}
# stays_at X Y: the pointer is still there after a few ticks.
stays_at() { settle && pointer_near "$1" "$2"; }

start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
# The game starts with the pointer away from the middle: play captures it.
mark=$(line_mark)
pointer_to 450 200
xdotool key e
check "the Earth game starts" wait_for_line '^tick$' 90 "$mark"
check "play captures the pointer in the middle of the main view" wait_until 20 pointer_near 300 300

# A corner: past the right and the bottom limit in one move. The pointer
# goes back to the middle on both axes (a warp per axis left it at the
# bottom edge).
pointer_to 560 560
check "past a corner, the pointer comes back to the middle on both axes" wait_until 20 pointer_near 300 300

# Paused in a window: free to go past the limits and out of the window.
pointer_to 300 300
toggle_pause 1
pointer_to 560 560
check "paused, the pointer past the limits stays where it is" stays_at 560 560
pointer_to 900 700
check "paused, the pointer may leave the window" stays_at 900 700
pointer_to 560 300
xdotool key space
check "play captures it again in the middle" wait_until 20 pointer_near 300 300

# The help pages free it too; closing them captures it again.
press i
settle
pointer_to 40 580
check "on the help pages the pointer is free" stays_at 40 580
xdotool key Escape
check "closing the help captures it again" wait_until 20 pointer_near 300 300
press Escape
check "Escape ends the game" exits_with 0
no_pad_talk() { ! grep -qi 'gamepad\|joystick\|SDL' "$E2E_LOG" "$E2E_ERR"; }
check "with no pad the game says nothing about pads" no_pad_talk

# Full screen (the whole 1024 x 768 screen, the layout at 1.28 times from the
# corner): paused, the pointer is still kept in the main view.
E2E_WINDOW="--fullscreen"
launch_game
wait_for_window launch_game
E2E_ORIGIN=$(xwininfo -id "$(xdotool search --name '^Quox$' | head -1)" | awk '/Absolute upper-left X/ { print $4 }')
wait_for_line '^bitmap ppm/gameover\.ppm'
mark=$(line_mark)
pointer_to 384 384
xdotool key e
check "the Earth game starts in full screen" wait_for_line '^tick$' 90 "$mark"
settle
xdotool key space
settle
pointer_to 700 384
check "in full screen, paused, the pointer is still put back in the middle" wait_until 20 pointer_near 384 384
xdotool key Escape
check "Escape ends the game" exits_with 0
finish
