#!/usr/bin/env bash
# Another program holds the game's data folder and the best scores' lock
# (flock(1), for longer than any game): the game starts, plays and ends a
# game all the same, says once that the lock is held, and leaves the table
# as it was, the game kept in memory. Once the lock is free, the next game
# over writes both games.
source "$(dirname "$0")/lib.sh" "$1"

OLD_GAME='5000 Jupiter 2024-05-01T10:00:00Z'
mkdir -p "$E2E_GAME"
printf 'quox-scores 1\n%s\n' "$OLD_GAME" >"$E2E_GAME/scores"
: >"$E2E_GAME/scores.lock"
# One process holds both locks: flock(1) locks the open files of the shell,
# which then becomes the sleep, keeping them open.
(exec 8<"$E2E_GAME" 9>"$E2E_GAME/scores.lock" && flock 8 && flock 9 && exec sleep 600) &
HOLDER=$!
trap 'kill "$HOLDER" 2>/dev/null; cleanup' EXIT
held() { ! flock -n "$E2E_GAME/scores.lock" true; }
check "another program holds the folder and the lock" wait_until "$E2E_LIMIT" held

HELD_LINE='^best scores: scores\.lock is held by another program; this run.s games are kept in memory$'
start_game
check "the game starts with its data folder locked" wait_for_line '^bitmap ppm/gameover\.ppm'
check "it says so, once" wait_for_line "$HELD_LINE"
check "the title page shows" wait_for_frame title "$E2E_LIMIT" shows_page title
check "the Earth game starts" start_universe e
settle
check "the ship crashes into the Earth: game over" lose_game locked_over
check "the game over goes on: frames keep coming" wait_for_ticks 10
check "the lock was said once in the whole run" [ "$(count_lines '^best scores')" = 1 ]
check "the table file is as it was" diff <(printf 'quox-scores 1\n%s\n' "$OLD_GAME") "$E2E_GAME/scores"

kill "$HOLDER"
wait "$HOLDER" 2>/dev/null
check "the lock is free" wait_until "$E2E_LIMIT" not held
check "a new game starts" start_universe e
settle
check "the second game crashes too" lose_game free_over
both_kept() { [ "$(grep -c '^0 Earth ' "$E2E_GAME/scores" 2>/dev/null)" = 2 ] && grep -qx "$OLD_GAME" "$E2E_GAME/scores"; }
check "the next game over writes both games beside the old one" wait_until "$E2E_LIMIT" both_kept
check "still one line about the scores" [ "$(count_lines '^best scores')" = 1 ]
press Escape
check "Escape ends the game with code 0" exits_with 0
finish
