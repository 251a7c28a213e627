#!/usr/bin/env bash
# Flying into the Earth wears the hull down to game over; the game-over
# picture shows over the world, and 'e' starts a fresh game in place of the
# old one.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10
check "the Earth game starts" start_universe e

# 'r' puts the ship back at the origin, inside the Earth: the first crash.
# Then keep flying forward into the planet until the hull is gone.
press r
over=no
for i in $(seq 1 40); do
  xdotool key w
  sleep 0.5
  shot=$(screenshot game_over)
  # Only the long play-again line reaches this far left on the message row.
  if greater "$(colour_fraction "$shot" 140 495 90 30 '#ffff00')" 0.01; then
    over=yes; break
  fi
done
check "the ship is destroyed and the game-over picture shows" [ "$over" = yes ]
check "the game-over picture shows over the world" greater "$(region_mean "$shot" 190 10 400 280)" 0.12
over_sig=$(region_signature "$shot" 190 10 400 280)

press e
check "a new universe is built" wait_for_line '^22 textures loaded\.$' 60
sleep 1
check "the old world was released once" [ "$(count_lines '^shutting down\.\.\.\.$')" -eq 1 ]
check "two Earth games" [ "$(grep -cx '22 textures loaded\.' "$E2E_LOG")" -eq 2 ]
shot=$(screenshot new_game)
check "the game-over picture is gone" [ "$(region_signature "$shot" 190 10 400 280)" != "$over_sig" ]
check "the crosshair is back" greater "$(colour_fraction "$shot" 285 285 30 30 '#00ff00' 35%)" 0.02

press Escape
check "Escape ends the game with code 0" [ "$(wait_exit 10)" = 0 ]
check "both worlds were released" [ "$(count_lines '^shutting down\.\.\.\.$')" -eq 2 ]
finish
