#!/usr/bin/env bash
# The weapons and instruments through the real game: particle-beam bolts,
# 't' and the right button choosing a target with its readout, a photon
# torpedo costing fuel, and the tractor beam's halo.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the Earth game starts" start_universe e
settle

# Bolts: short white streaks just below the crosshair, flying into the
# empty space ahead. A frame while firing must show them.
pointer_to 300 300
before=$(screenshot before_beam)
bolts_fly() { [ "$(region_changed "$before" "$1" 285 305 30 40)" -ge 4 ]; }
xdotool mousedown 1
wait_for_frame beam "$E2E_LIMIT" bolts_fly
xdotool mouseup 1
bolts=$(region_changed "$before" "$E2E_SHOT" 285 305 30 40)
check "particle-beam bolts fly ahead ($bolts pixels changed below the crosshair)" [ "$bolts" -ge 4 ]

# The readout on the panel: the target's name above its range.
name_row() { region_signature "$1" 640 160 160 30; }
range_row() { region_signature "$1" 640 190 160 35; }

# 't' steps through the radar list: the Earth comes first, then the Moon.
readout_before=$(readout_yellow "$(screenshot no_target)")
readout_shows() { greater "$(readout_yellow "$1")" "$(calc "$readout_before + 0.01")"; }
press t
wait_for_frame t_target "$E2E_LIMIT" readout_shows
check "'t' selects a target and the panel reads it out" readout_shows "$E2E_SHOT"
earth_name=$(name_row "$E2E_SHOT")
earth_range=$(range_row "$E2E_SHOT")
press t
check "a second 't' selects the next body" wait_for_frame t_next "$E2E_LIMIT" region_differs "$earth_name" 640 160 160 30

# Back to the origin, inside the Earth: the crash wears the hull and leaves
# the ship facing the planet, which then fills the main view.
hull_before=$(region_signature "$E2E_SHOT" 668 52 104 10)
press r
check "'r' flies the ship into the Earth" wait_for_frame_change crash "$hull_before" 668 52 104 10

# Right button over the planet: the crosshair settles and the Earth becomes
# the target again in place of the Moon (its range has changed, so the
# readout has too).
pointer_to 300 300
xdotool mousedown 3
wait_for_frame picked "$E2E_LIMIT" region_is "$earth_name" 640 160 160 30
xdotool mouseup 3
check "the right button picks the central body" region_is "$E2E_SHOT" "$earth_name" 640 160 160 30
check "the readout follows the new pick" [ "$(range_row "$E2E_SHOT")" != "$earth_range" ]

# Back off so the whole planet is in view: the tractor beam pulls what it
# holds towards the ship, a step every frame, and the further the planet,
# the longer until it hits.
press_times 60 z

# Photon torpedo: it costs fuel. Let go as soon as the gauge drops: the next
# launch would come a second later.
press 3
settle
fuel_before=$(fuel_width "$(screenshot fuel_before)")
fuel_spent() { greater "$(calc "$fuel_before - $(fuel_width "$1")")" 0.05; }
pointer_to 300 300
xdotool mousedown 1
wait_for_frame fuel_after "$E2E_LIMIT" fuel_spent
xdotool mouseup 1
check "a photon torpedo costs fuel ($fuel_before -> $(fuel_width "$E2E_SHOT"))" fuel_spent "$E2E_SHOT"

# Tractor beam: hold the planet and its blue halo tints the view. Let go at
# once; the planet comes closer all the while.
blue() { channel_mean "$1" B 0 0 600 600; }
press 2
settle
blue_before=$(blue "$(screenshot tractor_before)")
halo_shows() { greater "$(blue "$1")" "$(calc "$blue_before + 0.05")"; }
pointer_to 300 300
xdotool mousedown 1
wait_for_frame tractor "$E2E_LIMIT" halo_shows
xdotool mouseup 1
check "the tractor beam's halo tints the view blue ($blue_before -> $(blue "$E2E_SHOT"))" halo_shows "$E2E_SHOT"

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
