#!/usr/bin/env bash
# A replay travels between GL drivers: a game recorded in a 1152 x 864
# window drawn by Mesa's softpipe, with torpedoes fired at the Earth, and
# left with Esc in the middle (after a turn of the pointer in the same
# tick), verifies with no display at all under llvmpipe.
source "$(dirname "$0")/lib.sh" "$1"
E2E_WINDOW="--window -geometry 1152x864"
E2E_GAME_OPTIONS="--record $E2E_DIR/softpipe.replay"
# Plan pixels (the 800 x 600 layout) to window pixels at this size.
scaled() { echo $(( $1 * 1152 / 800 )); }

export GALLIUM_DRIVER=softpipe QUOX_CENSUS=500
start_game
unset GALLIUM_DRIVER QUOX_CENSUS
check "the game draws with softpipe" grep -qz '^GALLIUM_DRIVER=softpipe$' "/proc/$E2E_PID/environ"
wait_for_line '^bitmap ppm/gameover\.ppm' 60
check "the Earth game starts" start_universe e
# Back to the origin, inside the Earth: the crash leaves the ship outside,
# facing the planet. Photon torpedoes at it, under the crosshair: the census
# lines count the colliders (a torpedo in flight is one) and what the radar
# shows (a burst leaves it without what burst).
census_field() { grep -o "[0-9]* $1" "$E2E_LOG" | tail -n 1 | cut -d' ' -f1; }
wait_for_line '^census:' 60
shown_first=$(census_field 'on the radar')
press r
wait_for_ticks 80
colliders_before=$(census_field colliders)
press 3
pointer_to "$(scaled 300)" "$(scaled 300)"
xdotool mousedown 1
torpedo_flies() { [ "$(census_field colliders)" -gt "$colliders_before" ]; }
check "torpedoes fly ($colliders_before colliders before)" wait_until 300 torpedo_flies
wait_for_ticks 200
xdotool mouseup 1
screenshot shots >/dev/null
# Softpipe draws a few frames a second on a busy machine, and the planet
# takes two hits: whether it burst within the game is said, not required.
echo "   (on the radar: $shown_first at first, $(census_field 'on the radar') now)"
press Escape
check "Escape ends the game with code 0" exits_with 0
check "--record wrote the game" [ -s "$E2E_DIR/softpipe.replay" ]

verify_out=$(cd "$E2E_GAME" && env -u DISPLAY GALLIUM_DRIVER=llvmpipe ./quox --replay "$E2E_DIR/softpipe.replay" \
  --verify 2>&1); verify_status=$?
check "the softpipe game verifies headless under llvmpipe (exit $verify_status)" [ "$verify_status" = 0 ]
check "to the end" grep -q "^replay ended: score -\?[0-9]*, checksum [0-9a-f]\{16\}$" <<<"$verify_out"
[ "$verify_status" = 0 ] || echo "$verify_out" | tail -n 20
finish
