#!/usr/bin/env bash
# Shooting a solid to pieces through the real game: two photon torpedoes
# destroy the Earth, which bursts into debris with its points, -10000 in red,
# shown over it.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 20
check "the Earth game starts" start_universe e

# Back to the origin, inside the Earth: the crash leaves the ship outside,
# facing the planet, which fills the main view.
press r
check "the ship backs off the planet" wait_for_ticks 20
before=$(screenshot before)
label_red() { colour_fraction "$1" 296 278 90 26 '#ff0000' 25%; }
red_before=$(label_red "$before")

# Photon torpedoes at the planet under the crosshair, one a second, until
# its 1000 hit points are gone.
press 3
pointer_to 300 300
xdotool mousedown 1
burst=no
shot=$(until_rises burst label_red "$red_before" 0.05 40) && burst=yes
xdotool mouseup 1
check "the Earth shows its points in red ($red_before -> $(label_red "$shot"))" [ "$burst" = yes ]
# The planet that filled the view has given way to its cubes.
changed=$(region_changed "$before" "$shot" 0 0 600 600)
check "over a burst of debris ($changed pixels changed)" [ "$changed" -gt 50000 ]

# The debris flies apart: later frames differ.
check "the debris moves on" wait_for_ticks 10
later=$(screenshot later)
check "the burst changes from frame to frame" [ "$(region_changed "$shot" "$later" 0 0 600 600)" -gt 1000 ]

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
