#!/usr/bin/env bash
# A missing instruction page prints the error line; the game keeps running and
# shows the other pages.
source "$(dirname "$0")/lib.sh" "$1"
remove_aliens_page() { rm -f instrux/aliens.ppm; }
start_game remove_aliens_page

check "title page still loads" wait_for_line '^bitmap instrux/title\.ppm' 10
check "error line for the missing page" wait_for_line '^error loading image file <instrux/aliens\.ppm> !$' 5
check "no success line for it" [ "$(count_lines 'aliens\.ppm.*loaded successfully')" -eq 0 ]

press space
shot=$(screenshot missing)
check "game still running on the missing page" kill -0 "$E2E_PID"
press space
shot=$(screenshot radar)
check "the next page shows" greater "$(region_mean "$shot" 60 60 540 540)" 0.05

press Escape
check "Escape ends the game with code 0" [ "$(wait_exit 10)" = 0 ]
finish
