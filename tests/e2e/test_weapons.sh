#!/usr/bin/env bash
# The weapons and instruments through the real game: particle-beam bolts,
# 't' and the right button choosing a target with its readout, a photon
# torpedo costing fuel, and the tractor beam's halo.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10
check "the Earth game starts" start_universe e
sleep 1

# Bolts: short white streaks just below the crosshair, flying into the
# empty space ahead. Any of a few frames while firing must show them.
pointer_to 300 300
before=$(screenshot before_beam)
xdotool mousedown 1
bolts=0
for i in 1 2 3 4; do
  sleep 0.3
  during=$(screenshot beam_$i)
  changed=$(region_changed "$before" "$during" 285 305 30 40)
  [ "$changed" -gt "$bolts" ] && bolts=$changed
done
xdotool mouseup 1
check "particle-beam bolts fly ahead ($bolts pixels changed below the crosshair)" [ "$bolts" -ge 4 ]

# 't' steps through the radar list: the Earth comes first.
readout_before=$(colour_fraction "$(screenshot no_target)" 640 160 160 100 '#ffff00')
press t
shot=$(screenshot t_target)
check "'t' selects a target and the panel reads it out" greater "$(colour_fraction "$shot" 640 160 160 100 '#ffff00')" "$(awk -v a="$readout_before" 'BEGIN { print a + 0.01 }')"
target_sig=$(region_signature "$shot" 640 160 160 100)

# Back to the origin, inside the Earth: the crash leaves the ship facing the
# planet, which then fills the main view.
press r
sleep 1.5

# Right button over the planet: the crosshair settles and the Earth becomes
# the target again (its range has changed, so the readout has too).
pointer_to 300 300
xdotool mousedown 3
sleep 1.5
xdotool mouseup 3
sleep 0.3
shot=$(screenshot picked)
check "the right button picks the central body" greater "$(colour_fraction "$shot" 640 160 160 100 '#ffff00')" 0.01
check "the readout follows the new pick" [ "$(region_signature "$shot" 640 160 160 100)" != "$target_sig" ]

# Tractor beam: back off so the planet's halo is seen from outside, hold
# the planet and its blue halo tints the view.
# Far enough back that the planet, pulled in at 60 frames a second, does
# not reach the ship while the button is held for the screenshot.
for i in $(seq 1 60); do xdotool key z; done
sleep 0.5
press 2
blue_before=$(convert "$(screenshot tractor_before)" -crop 600x600+0+0 -channel B -separate -format "%[fx:mean]" info:)
pointer_to 300 300
xdotool mousedown 1
sleep 0.3
# Let go as soon as the screen is grabbed: the planet comes 132 units a
# second, and turning the grab into a picture takes a while on a busy machine.
xwd -root -silent >"$E2E_DIR/tractor.xwd"
xdotool mouseup 1
held="$E2E_DIR/tractor.png"
convert "xwd:$E2E_DIR/tractor.xwd" "png:$held"
blue_held=$(convert "$held" -crop 600x600+0+0 -channel B -separate -format "%[fx:mean]" info:)
check "the tractor beam's halo tints the view blue ($blue_before -> $blue_held)" greater "$blue_held" "$(awk -v a="$blue_before" 'BEGIN { print a + 0.05 }')"

# Fuel gauge: green run on the fuel row of the panel.
fuel_width() { colour_fraction "$1" 668 22 104 6 '#00ff00' 30%; }
press 3
fuel_before=$(fuel_width "$(screenshot fuel_before)")
pointer_to 300 300
# Only one launch: the next would come a second later.
xdotool mousedown 1
sleep 0.6
xdotool mouseup 1
sleep 0.3
fuel_after=$(fuel_width "$(screenshot fuel_after)")
check "a photon torpedo costs fuel ($fuel_before -> $fuel_after)" greater "$(awk -v a="$fuel_before" -v b="$fuel_after" 'BEGIN { print a - b }')" 0.05

press Escape
check "Escape ends the game with code 0" [ "$(wait_exit 10)" = 0 ]
finish
