#!/usr/bin/env bash
# 'j' builds the Jupiter system with its 24 textures and draws it.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10

check "the Jupiter game starts" start_universe j
check "24 texture lines" [ "$(count_lines '^Texture .* loaded: [0-9]+w x [0-9]+h$')" -eq 24 ]
for moon in jupiter io europa callisto ganymede; do
  check "texture $moon" grep -Eq "^Texture ppm/$moon\.ppm loaded: " "$E2E_LOG"
done
check "no Earth texture" [ "$(count_lines '^Texture ppm/(earth|moon|plaid35pc)\.ppm')" -eq 0 ]
check "the count line" grep -qx '24 textures loaded\.' "$E2E_LOG"
sleep 1
shot=$(screenshot jupiter)
check "Jupiter is drawn ($(colour_count "$shot" 0 0 600 600) colours)" [ "$(colour_count "$shot" 0 0 600 600)" -ge 200 ]

press Escape
check "Escape ends the game with code 0" [ "$(wait_exit 10)" = 0 ]
finish
