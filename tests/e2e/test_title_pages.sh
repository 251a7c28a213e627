#!/usr/bin/env bash
# The title pages: the six pictures load, the title page shows, keys turn the
# pages round to the first again, and Escape ends the game with code 0.
source "$(dirname "$0")/lib.sh" "$1"
start_game

check "six pictures loaded" wait_for_line 'bitmap ppm/gameover\.ppm \([0-9]+,[0-9]+\) loaded successfully' 10
for page in title aliens radar fuel credits; do
  check "page $page loaded" grep -Eq "^bitmap instrux/$page\.ppm \([0-9]+,[0-9]+\) loaded successfully$" "$E2E_LOG"
done
check "exactly six bitmap lines" [ "$(count_lines '^bitmap .* loaded successfully$')" -eq 6 ]

first=$(screenshot page0)
check "the title page is not black" greater "$(region_mean "$first" 60 60 540 540)" 0.05
sig0=$(region_signature "$first" 0 0 600 600)

press space
second=$(screenshot page1)
check "a key turns the page" [ "$(region_signature "$second" 0 0 600 600)" != "$sig0" ]

for key in x 7 Return q; do press "$key"; done
back=$(screenshot page5)
check "five keys come back to the title page" [ "$(region_signature "$back" 0 0 600 600)" = "$sig0" ]

press Escape
check "Escape ends the game with code 0" [ "$(wait_exit 10)" = 0 ]
finish
