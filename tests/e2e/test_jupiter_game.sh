#!/usr/bin/env bash
# 'j' builds the Jupiter system with its 24 textures and draws it.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
wait_for_frame title "$E2E_LIMIT" shows_page title
title_sig=$(region_signature "$E2E_SHOT" 0 0 600 600)

check "the Jupiter game starts" start_universe j
check "24 texture lines" [ "$(count_lines '^Texture .* loaded: [0-9]+w x [0-9]+h$')" -eq 24 ]
for moon in jupiter io europa callisto ganymede; do
  check "texture $moon" grep -Eq "^Texture ppm/$moon\.ppm loaded: " "$E2E_LOG"
done
check "no Earth texture" [ "$(count_lines '^Texture ppm/(earth|moon|plaid35pc)\.ppm')" -eq 0 ]
check "the count line" grep -qx '24 textures loaded\.' "$E2E_LOG"

# Many colours where the title page was: the textured system, not the page.
check "Jupiter is drawn" wait_for_frame jupiter "$E2E_LIMIT" shows_world "$title_sig"
echo "   ($(colour_count "$E2E_SHOT" 0 0 600 600) colours)"

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
