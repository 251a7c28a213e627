#!/usr/bin/env bash
# Shooting a solid to pieces through the real game: two photon torpedoes
# destroy the Earth, which bursts into debris with its points, -10000 in red,
# shown over it.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 20
check "the Earth game starts" start_universe e

# Back to the origin, inside the Earth: the crash wears the hull and leaves
# the ship outside, facing the planet, which fills the main view (few
# pixels of empty space are left above the message row).
# The first tick can come before the game's first frame is shown (the
# "generating universe..." frame still up): the hull is read off a frame
# that shows its gauge.
hull_shown() { greater "$(hull_width "$1")" 0.5; }
check "the game's first frame shows the hull" wait_for_frame start "$E2E_LIMIT" hull_shown
hull_before=$(hull_width "$E2E_SHOT")
lit_share() {
  convert "$1" -crop "$(region 0 0 600 480)" +repage -alpha off -colorspace Gray -threshold 4% -format "%[fx:mean]" info:
}
backed_off() { greater "$hull_before" "$(calc "$(hull_width "$1") + 0.05")" && greater "$(lit_share "$1")" 0.95; }
press r
check "the ship crashes and backs off the planet, which fills the view" wait_for_frame before "$E2E_LIMIT" backed_off
before=$E2E_SHOT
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

# The debris flies apart: a later frame differs from the burst's.
debris_moved() { [ "$(region_changed "$shot" "$1" 0 0 600 600)" -gt 1000 ]; }
check "the debris moves on" wait_for_frame later "$E2E_LIMIT" debris_moved
echo "   ($(region_changed "$shot" "$E2E_SHOT" 0 0 600 600) pixels changed)"

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
