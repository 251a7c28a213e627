#!/usr/bin/env bash
# The game in windows of other sizes, on a 1920 x 1080 screen: the window
# opens at a comfortable size, the layout follows a resize, the mouse steers,
# warps and picks at the new scale, F11 goes full screen and back, and
# --fullscreen starts there.
source "$(dirname "$0")/lib.sh" "$1"

# window_size: the game window's size as WxH.
window_id() { xdotool search --name '^Quox$' | head -1; }
window_size() { xdotool getwindowgeometry "$(window_id)" | awk '/Geometry:/ { print $2 }'; }
size_is() { [ "$(window_size)" = "$1" ]; }
# The window's upper left corner on the screen, as E2E_ORIGIN wants it.
window_origin() { xwininfo -id "$(window_id)" | awk '/Absolute upper-left X/ { print $4 }'; }

# The layout at scale S with its corner at (OX, OY): plan pixels to window
# pixels.
S=1 OX=0 OY=0
layout() { S=$1 OX=$2 OY=$3; }
wx() { calc "int($OX + $1 * $S + 0.5)"; }
wy() { calc "int($OY + $1 * $S + 0.5)"; }
ws() { calc "int($1 * $S + 0.5)"; }
# plan_region X Y W H: a plan rectangle as window X Y W H.
plan_region() { echo "$(wx "$1") $(wy "$2") $(ws "$3") $(ws "$4")"; }
# The pointer onto a plan position.
pointer_at() { pointer_to "$(wx "$1")" "$(wy "$2")"; }

# The hull gauge is full at the start of a game: a bar of pure green on the
# status panel (plan 668, 52, 104 x 10).
hull_green() { colour_fraction "$1" $(plan_region 670 54 100 6) '#00ff00'; }
hull_shown() { greater "$(hull_green "$1")" 0.8; }
# The speed gauge's white frame (plan 668, 88, 104 x 14), there in every
# state of a game.
speed_frame() { colour_fraction "$1" $(plan_region 668 88 104 14) '#ffffff'; }
panel_shown() { greater "$(speed_frame "$1")" 0.15; }
# The instruction page, scaled, where the plan puts it (59, 1), 540 x 540,
# give or take the rounding of a pixel.
page_shown() {
  local seen="$E2E_DIR/page_seen.ppm" wanted="$E2E_DIR/page_wanted.ppm" x y w dx dy
  read -r x y w _ <<<"$(plan_region 59 1 540 540)"
  [ -e "$wanted" ] || convert "$(plan_picture "$E2E_GAME/instrux/$2.ppm" 540 540)" -flip "$wanted"
  for dx in -1 0 1; do
    for dy in -1 0 1; do
      convert "$1" -crop "$(region $((x + dx)) $((y + dy)) "$w" "$w")" +repage -resize 540x540! "$seen"
      [ "$(compare -metric AE -fuzz 12% "$seen" "$wanted" null: 2>&1)" -lt 8748 ] && return 0  # under 3 %
    done
  done
  return 1
}
# Nothing lit in window columns X0 to X1 (the black bars).
bar_black() { [ "$(region_mean "$1" "$2" 0 "$3" 1080)" = 0 ]; }

# ---------------------------------------------------------------- a window
E2E_WINDOW="--window"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the window opens 4:3 at four fifths of the screen (1152x864)" wait_until 20 size_is 1152x864
E2E_ORIGIN=$(window_origin)
window_at=$E2E_ORIGIN
layout 1.44 0 0
check "the title page is drawn at the layout's scale" wait_for_frame title 20 page_shown title

pointer_at 300 300
check "the Earth game starts" start_universe e
settle
check "the panel is drawn at 1.44 times its place" wait_for_frame panel_1152 20 hull_shown

xdotool windowsize "$(window_id)" 1600 1200
check "xdotool resizes the window to 1600x1200" wait_until 20 size_is 1600x1200
layout 2 0 0
check "the panel follows the resize to twice its place" wait_for_frame panel_1600 20 hull_shown

# Steering: pause (the world stands still, the ship still turns), move the
# pointer right within the main view, and the radar, which turns with the
# ship, turns.
pointer_at 300 300
xdotool key space
settle
# A turn still on its way when the game paused ends within a few ticks; the
# radar then keeps its picture.
radar_sig() { region_signature "$(screenshot "$1")" $(plan_region 600 400 200 200); }
radar_before=$(radar_sig steer_before)
for i in $(seq 1 10); do
  settle
  radar_now=$(radar_sig steer_still)
  [ "$radar_now" = "$radar_before" ] && break
  radar_before=$radar_now
done
check "paused, the radar stands still" [ "$radar_now" = "$radar_before" ]
pointer_at 400 300
check "the pointer steers the ship at the new size" \
  wait_for_frame_change steered "$radar_before" $(plan_region 600 400 200 200)
# Paused in a window the pointer is free: past the edge of the steering
# area it stays where it was put. Play captures it again in the middle of
# the main view, and from then on a pointer past the edge is put back
# there: plan x 300 is window x 600 or so at this scale (and would be 300 if
# the warp forgot the scale).
pointer_at 540 300
pointer_x() { xdotool getmouselocation | sed 's/x:\([0-9-]*\).*/\1/'; }
pointer_back() { local d=$(( $(pointer_x) - $(wx 300) - E2E_ORIGIN )); [ "$d" -ge -2 ] && [ "$d" -le 2 ]; }
settle
check "paused in a window, the pointer past the edge stays free" [ "$(pointer_x)" -eq $(( $(wx 540) + E2E_ORIGIN )) ]
xdotool key space
check "play captures the pointer in the middle of the main view at the new scale" wait_until 20 pointer_back
pointer_at 540 300
check "the warp back lands on the middle of the main view at the new scale" wait_until 20 pointer_back
settle

# 't' and the readout, then the right button on the Earth ahead after 'r'.
readout() { colour_fraction "$1" $(plan_region 640 160 160 100) '#ffff00'; }
readout_before=$(readout "$(screenshot no_target)")
readout_shows() { greater "$(readout "$1")" "$(calc "$readout_before + 0.01")"; }
xdotool key t
check "'t' selects a target and the panel reads it out at the new size" \
  wait_for_frame t_target "$E2E_LIMIT" readout_shows
earth_name=$(region_signature "$E2E_SHOT" $(plan_region 640 160 160 30))
xdotool key t
check "a second 't' selects the next body" \
  wait_for_frame t_next "$E2E_LIMIT" region_differs "$earth_name" $(plan_region 640 160 160 30)
hull_before=$(region_signature "$E2E_SHOT" $(plan_region 668 52 104 10))
xdotool key r
check "'r' flies the ship into the Earth" \
  wait_for_frame_change crash "$hull_before" $(plan_region 668 52 104 10)
pointer_at 300 300
xdotool mousedown 3
wait_for_frame picked "$E2E_LIMIT" region_is "$earth_name" $(plan_region 640 160 160 30)
xdotool mouseup 3
check "the right button picks the Earth under the pointer at the new size" \
  region_is "$E2E_SHOT" "$earth_name" $(plan_region 640 160 160 30)

# F11: the desktop's full size, then the window as it was.
pointer_at 300 300
xdotool key F11
check "F11 fills the screen (1920x1080)" wait_until 20 size_is 1920x1080
E2E_ORIGIN=$(window_origin)
layout 1.8 240 0
fullscreen_frame() { panel_shown "$1" && bar_black "$1" 0 240 && bar_black "$1" 1680 240; }
check "full screen: the layout at 1.8 times, between black bars" wait_for_frame fullscreen 20 fullscreen_frame
xdotool key F11
check "F11 again restores the window (1600x1200)" wait_until 20 size_is 1600x1200
E2E_ORIGIN=$window_at
xdotool key Escape
check "Escape ends the game with code 0" exits_with 0 30

# ---------------------------------------------------------------- --fullscreen
E2E_WINDOW="--fullscreen"
start_game
check "--fullscreen opens at the screen's size" wait_until 20 size_is 1920x1080
E2E_ORIGIN=$(window_origin)
layout 1.8 240 0
fullscreen_title() { page_shown "$1" title && bar_black "$1" 0 240 && bar_black "$1" 1680 240; }
check "the title page fills the height, between black bars" wait_for_frame fs_title 30 fullscreen_title
pointer_at 300 300
xdotool key Escape
check "Escape on the title page ends the game with code 0" exits_with 0 30

finish
