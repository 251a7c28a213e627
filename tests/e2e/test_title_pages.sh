#!/usr/bin/env bash
# The title pages: the six pictures load, the title page shows, keys turn the
# pages round to the first again, and Escape ends the game with code 0.
# Starting launches no message bus where the session names none.
source "$(dirname "$0")/lib.sh" "$1"

# A session that names no message bus: looking for pads must not start one
# (libdbus would run dbus-launch, found on the PATH, to launch a bus).
unset DBUS_SESSION_BUS_ADDRESS
mkdir -p "$E2E_DIR/bin"
printf '#!/bin/sh\ntouch "%s"\nexit 1\n' "$E2E_DIR/bus-launched" >"$E2E_DIR/bin/dbus-launch"
chmod +x "$E2E_DIR/bin/dbus-launch"
export PATH="$E2E_DIR/bin:$PATH"
start_game

check "six pictures loaded" wait_for_line 'bitmap ppm/gameover\.ppm \([0-9]+,[0-9]+\) loaded successfully'
for page in title aliens radar fuel credits; do
  check "page $page loaded" grep -Eq "^bitmap instrux/$page\.ppm \([0-9]+,[0-9]+\) loaded successfully$" "$E2E_LOG"
done
check "exactly six bitmap lines" [ "$(count_lines '^bitmap .* loaded successfully$')" -eq 6 ]

check "the title page shows" wait_for_frame page0 "$E2E_LIMIT" shows_page title
check "no message bus was launched" [ ! -e "$E2E_DIR/bus-launched" ]
check "the title page is not black" greater "$(region_mean "$E2E_SHOT" 60 60 540 540)" 0.05
sig0=$(region_signature "$E2E_SHOT" 0 0 600 600)

press space
check "a key turns the page" wait_for_frame_change page1 "$sig0" 0 0 600 600
check "the second page is the aliens page" shows_page "$E2E_SHOT" aliens

# Every key turns to the next page; the fifth is the first again.
for turn in "x radar" "7 fuel" "Return credits" "q title"; do
  read -r key page <<<"$turn"
  press "$key"
  check "'$key' turns to the $page page" wait_for_frame "page_$page" "$E2E_LIMIT" shows_page "$page"
done
check "five keys come back to the title page" region_is "$E2E_SHOT" "$sig0" 0 0 600 600

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
