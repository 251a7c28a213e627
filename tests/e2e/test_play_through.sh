#!/usr/bin/env bash
# A whole run of the game: the Earth game builds the prototypes, the ship
# flies, fires all three weapons, picks targets with 't' and the right
# button, pulls a fuel pod in with the tractor beam, shoots the Moon to
# pieces, crashes into the Earth until the ship is lost; then a Jupiter game
# builds nothing twice, and Escape ends the run cleanly. The pickup comes
# first, while the eggs are still eggs: a long hunt later on may meet
# hatched aliens that shoot the ship down. Every step is
# checked against the console and the screen as they were before it.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/navigation.sh"
# How many entities the world holds, a few times a second.
export QUOX_CENSUS=50

# Measures of a fresh screenshot (window pixels).
score_yellow() { colour_fraction "$1" 640 305 160 35 '#ffff00'; }
message_sig() { region_signature "$1" 60 490 480 40; }
readout_sig() { region_signature "$1" 640 160 160 100; }
crosshair_green() { colour_fraction "$1" 285 285 30 30 '#00ff00' 35%; }
# The game-over picture, pixel for pixel, over the main view. (Yellow on the
# message row is no sign: the pickup's message is yellow too.)
game_over_shown() { shows_game_over "$1"; }
# Radar pixels in Jupiter's orange (green about 0.6 of red; the spam bot's
# red and its blends with the radar's green have less).
orange_blips() {
  convert "$1" -crop "200x160+$((600 + E2E_ORIGIN))+$((420 + E2E_ORIGIN))" +repage -alpha off \
    -fx "(r>0.5 && g>r*0.45 && g<r*0.75 && b<0.15) ? 1 : 0" -format "%[fx:mean*w*h]" info:
}
# The Moon in the main view, above the message line: its pixel count and
# centre relative to the middle, y down. The turn by its orbit brings it near
# the middle, so the lit pixels within 150 pixels of the middle are taken
# first (all of them only when there are none: the plaid ball can lie in
# view too), then the centre again over the pixels near the first one,
# twice, which leaves out stars and far objects. Counted on a quarter-size
# copy, which is quick.
lit_in_view() {
  convert "$1" -crop 600x480+0+0 +repage -scale 25% -depth 8 txt:- |
    awk -F'[,: ()]+' 'NR > 1 { if ($3 < 40 && $4 > 200 && $5 < 40) next
           hi = $3; if ($4 > hi) hi = $4; if ($5 > hi) hi = $5
           if (hi > 6) { k++; X[k] = $1 * 4 + 2; Y[k] = $2 * 4 + 2 } }
         END { cx = 300; cy = 300; r2 = 150 ^ 2
               for (pass = 0; pass < 3; pass++) {
                 n = 0; sx = 0; sy = 0
                 for (i = 1; i <= k; i++) if ((X[i] - cx) ^ 2 + (Y[i] - cy) ^ 2 < r2) { n++; sx += X[i]; sy += Y[i] }
                 if (!n && pass == 0 && r2 < 1e9) { r2 = 1e9; pass--; continue }
                 if (!n) break
                 cx = sx / n; cy = sy / n; r2 = (pass == 0 ? 100 : 60) ^ 2
               }
               if (n) printf "%d %.1f %.1f\n", n * 16, cx - 300, cy - 300; else print 0, 0, 0 }'
}

# shot_until SECONDS NAME TEST [ARGS]: screenshots NAME until TEST PNG ARGS
# holds; SHOT is the last screenshot.
SHOT=""
shot_until() {
  local limit="$1" name="$2" end=$((SECONDS + $1))
  shift 2
  while :; do
    SHOT=$(screenshot "$name")
    "$@" "$SHOT" && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    ticks_pass 2 || return 1
  done
}
# Tests on a screenshot, which comes last: below MEASURE LIMIT PNG,
# above MEASURE LIMIT PNG, differs MEASURE OLD PNG.
below() { greater "$2" "$("$1" "$3")"; }
above() { greater "$("$1" "$3")" "$2"; }
differs() { [ "$("$1" "$3")" != "$2" ]; }
plus() { awk -v a="$1" -v b="$2" 'BEGIN { print a + b }'; }
progress() { echo "[${SECONDS}s, $(count_lines '^tick$') ticks]"; }

start_game
check "the title pages are loaded" wait_for_line '^bitmap ppm/gameover\.ppm' 20
title=$(screenshot title)

# --- The Earth game: textures, then the prototypes, then the first tick.
pointer_to 300 300
xdotool key e
check "the Earth game starts" wait_for_line '^prototypes complete !$' 90
check "its first tick" wait_for_line '^tick$' 30
startup=$(sed -n '/^22 textures loaded\.$/,/^prototypes complete !$/p' "$E2E_LOG" | grep -v '^[01]*$')
# The EvilEye's cache is named for the second rule of its map.
expected_maps="CubeEntity Conic Spiky Box Sphere Sign Cylinder Eggshell EvilEye.v2"
check "the prototypes are built right after the textures" \
  [ "$(echo "$startup" | sed -n 2p)" = "building prototype entities..." ]
check "every class's voxel map is looked for once, in table order" \
  [ "$(echo "$startup" | sed -n 's/^reading voxel map from \(.*\)\.voxels$/\1/p' | xargs)" = "$expected_maps" ]
check "no tick before the prototypes are complete" \
  [ -z "$(sed -n '/^22 textures loaded\.$/,/^prototypes complete !$/p' "$E2E_LOG" | grep -x tick)" ]
check "the game shows the crosshair and the gauges" shot_until 30 e_start above crosshair_green 0.02
e_start=$SHOT
check "... in place of the title page" [ "$(region_signature "$e_start" 0 0 600 600)" != "$(region_signature "$title" 0 0 600 600)" ]
check "the hull gauge is full" above hull_width 0.9 "$e_start"
check "the ship stands still" below speed_fill 0.02 "$e_start"

# --- Fly: the speed gauge fills, the view moves; then stop again.
xdotool key --delay 5 $(printf 'w %.0s' $(seq 1 25))
check "'w' speeds the ship up (speed gauge)" shot_until 20 flying above speed_fill 0.4
set_speed 0
check "'s' brings it to a stop" shot_until 20 stopped below speed_fill 0.02

# --- Particle beam: bolts fly out just below the crosshair.
before=$SHOT
xdotool mousedown 1
bolts() { [ "$(region_changed "$before" "$1" 285 305 30 40)" -ge 4 ]; }
check "the particle beam fires bolts" shot_until 20 beam bolts
xdotool mouseup 1

# --- 't': the first radar entry, the Earth, becomes the target.
before=$(readout_yellow "$SHOT")
xdotool key t
check "'t' picks a target and the panel reads it out" shot_until 20 t_target above readout_yellow "$(plus "$before" 0.01)"

# --- A pickup: 't' steps through the radar list to a fuel pod (its blip
# turns pure white); the ship flies there and the tractor beam pulls the
# pod in, filling the fuel gauge.
selected=no
for i in 1 2 3 4 5 6 7 8; do
  xdotool key t
  ticks_pass 3
  read -r n bx by <<<"$(radar_blip "$(screenshot select_$i)")"
  if [ "$n" -gt 0 ]; then selected=yes; break; fi
done
check "'t' selects a fuel pod on the radar" [ "$selected" = yes ]
progress
fuel_before=$(fuel_width "$(screenshot pod_selected)")
check "the ship finds the fuel pod and turns onto it" reach_fuel_pod 40 40 2
# The pointer stays where the last turn left it: moving it would turn the
# ship. The held button brings it back to the middle.
xdotool key 2
ticks_pass 2
xdotool mousedown 1
check "the tractor beam pulls the pod in and the fuel gauge fills" \
  shot_until 30 pulled above fuel_width "$(plus "$fuel_before" 0.15)"
xdotool mouseup 1

progress
# --- 'r' puts the ship back at the origin, inside the Earth: a crash.
before_hull=$(hull_width "$SHOT"); before_msg=$(message_sig "$SHOT")
xdotool key r
check "the crash wears the hull down" shot_until 20 crash below hull_width "$(plus "$before_hull" -0.15)"
check "... and says so" differs message_sig "$before_msg" "$SHOT"

# The crash threw the ship back along +z, facing the Earth, which fills the
# view. The right button on it: the readout changes (its range has).
before_sig=$(readout_sig "$SHOT")
pointer_to 300 300
xdotool mousedown 3
check "the right button targets the Earth under the crosshair" shot_until 20 picked differs readout_sig "$before_sig"
xdotool mouseup 3

# The Moon went round from (101.28, 0, 0) at about 0.001 radians a tick
# (some 30 pixels of the view a second from here). The game is paused for the
# aim and the launch: the ship still turns and fires, but the Moon stands
# still, so a slow machine aims as well as a quick one. Turn toward it, onto
# what the view shows, fire, and let the game go on.
PX=300 PY=300
xdotool key space
ticks_pass 3
ticks=$(count_lines '^tick$')
read -r right up <<<"$(awk -v n="$ticks" 'BEGIN { a = n * 10.39 / 100 / 101.28
  x = 101.28 * cos(a); y = 101.28 * sin(a); z = 29.25
  printf "%f %f\n", atan2(x, z) * 57.29578, atan2(y, sqrt(x * x + z * z)) * 57.29578 }')"
xdotool key 3
turn "$right" "$up"
centred=no
# A busy machine may take a turn short: up to eight corrections.
for i in $(seq 1 8); do
  read -r n dx dy <<<"$(lit_in_view "$(screenshot moon_$i)")"
  echo "moon $i: $n pixels at $dx $dy"
  [ "$n" -lt 1000 ] && break
  # Well inside the disc (some 38 pixels in radius from here): the pick in the
  # middle hits it.
  if awk -v x="$dx" -v y="$dy" 'BEGIN { exit !(x * x + y * y < 400) }'; then centred=yes; break; fi
  turn_to_view "$dx" "$dy"
done
check "the Moon lies dead ahead" [ "$centred" = yes ]

# A photon torpedo: it costs fuel, and its 500 points of damage are all the
# Moon has: the score shows the damage less the planet's penalty, and the
# target is gone from the readout.
# The button is let go as soon as the census counts the torpedo: held past
# a second, it would launch a second one onto the first, paused in the same
# place, and the two would destroy each other when the game goes on.
census_slots() { lines_after "$1" | grep '^census:' | tail -n 1 | sed -E 's/^census: ([0-9]+) of .*/\1/'; }
launched() { [ "$(census_slots "$1")" -gt "$2" ] 2>/dev/null; }
fuel_before=$(fuel_width "$SHOT"); score_before=$(score_yellow "$SHOT")
mark=$(line_mark)
wait_for_line '^census:' 30 "$mark"
slots_before=$(census_slots "$mark")
mark=$(line_mark)
xdotool mousedown 1
check "a photon torpedo is launched" wait_until 30 launched "$mark" "$slots_before"
xdotool mouseup 1
check "the photon torpedo costs fuel" shot_until 20 torpedo below fuel_width "$(plus "$fuel_before" -0.05)"
check "... one torpedo, no more" [ "$(census_slots "$mark")" -eq $((slots_before + 1)) ]
xdotool key space
red_label() { # PNG: pixels of the red points label over fresh debris
  convert "$1" -crop 600x480+0+0 +repage -alpha off -fx "(r>0.6 && g<0.3 && b<0.3) ? 1 : 0" -format "%[fx:mean*w*h]" info:
}
red_before=$(red_label "$SHOT")
# (The minus sign and three more digits: about 0.02 of the region in the
# smoothed text, 0.01 of it when no digit had been there.)
check "the Moon is destroyed: the score drops below zero" shot_until 30 moon_destroyed above score_yellow "$(plus "$score_before" 0.01)"
check "... and it bursts into debris under its points" shot_until 10 moon_debris above red_label "$(plus "$red_before" 25)"
progress
# --- Crash into the Earth until the hull is gone.
over=no
# (An alien's fire may take the last of the hull between two crashes.)
crash_or_over() { game_over_shown "$2" || below hull_width "$1" "$2"; }
for i in 1 2 3 4 5; do
  if game_over_shown "$SHOT"; then over=yes; break; fi
  hull=$(hull_width "$SHOT")
  xdotool key r
  shot_until 20 crash_$i crash_or_over "$(plus "$hull" -0.15)" || break
  if shot_until 5 over_$i game_over_shown; then over=yes; break; fi
done
check "the ship is lost: game over" [ "$over" = yes ]
check "the game-over picture shows" game_over_shown "$SHOT"
over_sig=$(region_signature "$SHOT" 190 10 400 280)

# --- A Jupiter game in the same run: no prototypes, no voxel maps again.
prototype_lines=$(count_lines '^building prototype entities|^prototypes complete|voxel map')
pointer_to 300 300
xdotool key j
check "the Jupiter game starts" wait_for_line '^24 textures loaded\.$' 60
check "the old world is released" [ "$(count_lines '^shutting down\.\.\.\.$')" -eq 1 ]
check "the Jupiter game shows" shot_until 30 j_start above crosshair_green 0.02
check "the game-over picture is gone" [ "$(region_signature "$SHOT" 190 10 400 280)" != "$over_sig" ]
check "Jupiter is on the radar" above orange_blips 3 "$SHOT"
check "... which the Earth game had not" below orange_blips 1 "$e_start"
check "the second game builds no prototypes and reads no voxel map" \
  [ "$(count_lines '^building prototype entities|^prototypes complete|voxel map')" -eq "$prototype_lines" ]

pointer_to 300 300
xdotool key Escape
check "Escape ends the run with code 0" exits_with 0
check "both worlds were released once" [ "$(count_lines '^shutting down\.\.\.\.$')" -eq 2 ]
check "nothing on standard error" [ ! -s "$E2E_DIR/stderr.log" ]
finish
