#!/usr/bin/env bash
# A missing instruction page prints the error line; the game keeps running and
# shows the other pages.
source "$(dirname "$0")/lib.sh" "$1"
remove_aliens_page() { rm -f instrux/aliens.ppm; }
start_game remove_aliens_page

check "title page still loads" wait_for_line '^bitmap instrux/title\.ppm'
check "error line for the missing page" wait_for_line '^error loading image file <instrux/aliens\.ppm> !$'
check "no success line for it" [ "$(count_lines 'aliens\.ppm.*loaded successfully')" -eq 0 ]
wait_for_frame title "$E2E_LIMIT" shows_page title
title_sig=$(region_signature "$E2E_SHOT" 0 0 600 600)

press space
check "a key turns to the missing page" wait_for_frame_change missing "$title_sig" 0 0 600 600
check "game still running on the missing page" game_running
check "the missing page shows nothing" [ "$(colour_count "$E2E_SHOT" 0 0 600 600)" -eq 1 ]
press space
check "the next page shows" wait_for_frame radar "$E2E_LIMIT" shows_page radar
check "the next page is not black" greater "$(region_mean "$E2E_SHOT" 60 60 540 540)" 0.05

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
