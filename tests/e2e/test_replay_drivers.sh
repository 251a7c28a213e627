#!/usr/bin/env bash
# A replay travels between GL drivers: a game recorded in a 1152 x 864
# window drawn by Mesa's softpipe, with torpedoes that burst what they hit
# into debris (one piece per voxel of its map) and left with Esc in the
# middle (after a turn of the pointer in the same tick), verifies with no
# display at all under llvmpipe.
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
# facing the planet. Photon torpedoes at it, under the crosshair, until
# something on the radar is gone: burst into debris, one piece per voxel of
# its map. The census lines count what the radar shows.
radar_count() { grep -o '[0-9]* on the radar' "$E2E_LOG" | tail -n 1 | cut -d' ' -f1; }
wait_for_line '^census:' 60
shown_first=$(radar_count)
press r
wait_for_ticks 80
press 3
pointer_to "$(scaled 300)" "$(scaled 300)"
xdotool mousedown 1
burst() { [ "$(radar_count)" -lt "$shown_first" ]; }
check "torpedoes burst something on the radar ($shown_first shown at first)" wait_until 400 burst
xdotool mouseup 1
screenshot burst >/dev/null
wait_for_ticks 20
press Escape
check "Escape ends the game with code 0" exits_with 0
check "--record wrote the game" [ -s "$E2E_DIR/softpipe.replay" ]

verify_out=$(cd "$E2E_GAME" && env -u DISPLAY GALLIUM_DRIVER=llvmpipe ./quox --replay "$E2E_DIR/softpipe.replay" \
  --verify 2>&1); verify_status=$?
check "the softpipe game verifies headless under llvmpipe (exit $verify_status)" [ "$verify_status" = 0 ]
check "to the end" grep -q "^replay ended: score -\?[0-9]*, checksum [0-9a-f]\{16\}$" <<<"$verify_out"
[ "$verify_status" = 0 ] || echo "$verify_out" | tail -n 20
finish
