#!/usr/bin/env bash
# Flying into the Earth wears the hull down to game over; the game-over
# picture shows over the world, and 'e' starts a fresh game in place of the
# old one.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the Earth game starts" start_universe e
settle

# Only the long play-again line reaches this far left on the message row.
play_again_before=$(colour_fraction "$(screenshot before_crash)" 140 495 90 30 '#ffff00')
play_again_shows() {
  greater "$(colour_fraction "$1" 140 495 90 30 '#ffff00')" "$(calc "$play_again_before + 0.01")"
}
# 'r' puts the ship back at the origin, inside the Earth: the first crash.
# Then keep flying forward into the planet, at full speed, until the hull is
# gone.
fly_on() { press_times 10 w; frame_holds game_over play_again_shows; }
press r
press_times 50 w
check "the ship is destroyed and the play-again line shows" wait_until "$E2E_LIMIT" fly_on
check "the game-over picture shows over the world" shows_game_over "$E2E_SHOT"
crosshair_before=$(colour_fraction "$E2E_SHOT" 285 285 30 30 '#00ff00' 35%)

mark=$(line_mark)
press e
check "a new universe is built" wait_for_line '^22 textures loaded\.$' 90 "$mark"
check "the old world was released once" [ "$(count_lines '^shutting down\.\.\.\.$' "$mark")" -eq 1 ]
check "two Earth games" [ "$(count_lines '^22 textures loaded\.$')" -eq 2 ]
crosshair_shows() { greater "$(colour_fraction "$1" 285 285 30 30 '#00ff00' 35%)" "$(calc "$crosshair_before + 0.02")"; }
new_game_shows() { ! shows_game_over "$1" && crosshair_shows "$1"; }
wait_for_frame new_game "$E2E_LIMIT" new_game_shows
check "the game-over picture is gone" not shows_game_over "$E2E_SHOT"
check "the crosshair is back" crosshair_shows "$E2E_SHOT"

press Escape
check "Escape ends the game with code 0" exits_with 0
check "both worlds were released" [ "$(count_lines '^shutting down\.\.\.\.$')" -eq 2 ]
finish
