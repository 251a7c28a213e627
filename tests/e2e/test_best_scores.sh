#!/usr/bin/env bash
# The best scores: a game lost with a known score (0: the ship only crashes
# into the Earth) takes its place in a table of nine, is marked on the
# game-over screen, is written to the table beside the game (as a replay:
# its universe came from the test's seed) and shows on the title pages of
# the next run. Then a read-only data folder: one line, the
# table in memory, and the game plays on.
source "$(dirname "$0")/lib.sh" "$1"

# Nine games, one a replay; a score of 0 goes between 100 and -50.
OLD_GAMES='5000 Jupiter 2024-05-01T10:00:00Z
4000 Earth 2024-05-01T11:00:00Z
3000 Earth 2024-05-01T12:00:00Z replay
2000 Jupiter 2024-05-01T13:00:00Z
1000 Earth 2024-05-01T14:00:00Z
500 Earth 2024-05-01T15:00:00Z
200 Jupiter 2024-05-01T16:00:00Z
100 Earth 2024-05-01T17:00:00Z
-50 Earth 2024-05-01T18:00:00Z'
nine_games() { printf 'quox-scores 1\n%s\n' "$OLD_GAMES" >scores; }

# Rows of the game-over table and of the scores page, in window pixels: the
# band of a row's letters above its baseline.
GAME_OVER_ROW_TOP=307 GAME_OVER_ROW_STEP=17 PAGE_ROW_TOP=107 PAGE_ROW_STEP=30
row_text() { # row_text PNG TOP STEP ROW COLOUR: share of the row's band in COLOUR
  colour_fraction "$1" 20 $(( $2 + $3 * $4 )) 560 15 "$5" 5%
}
rows_with_text() { # rows_with_text PNG TOP STEP: the rows 1..10 holding text in the table's colours
  local row n=0
  for row in 1 2 3 4 5 6 7 8 9 10; do
    if greater "$(row_text "$1" "$2" "$3" "$row" '#e6e6e6')" 0.004 ||
       greater "$(row_text "$1" "$2" "$3" "$row" '#ffff00')" 0.004; then n=$((n + 1)); fi
  done
  echo "$n"
}

# ------------------------------------------------ a game enters the table
start_game nine_games
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the Earth game starts" start_universe e
settle
marked_before=$(row_text "$(screenshot flying)" $GAME_OVER_ROW_TOP $GAME_OVER_ROW_STEP 9 '#ffff00')
day_before=$(date -u +%Y-%m-%d)
check "the ship crashes into the Earth: game over" lose_game game_over
shot="$E2E_SHOT"
# The game-over screen is drawn before the table is: look at a frame drawn
# after the game went into it.
table_done() { [ "$(grep -c '^0 Earth ' "$E2E_GAME/scores" 2>/dev/null)" = 1 ]; }
check "the game goes into the table file" wait_until "$E2E_LIMIT" table_done
wait_for_ticks 3; shot=$(screenshot game_over_table)
check "the table file has the nine old games and the new one, in order" bash -c '
  diff <(grep -v "^#" "$1/scores") <(printf "quox-scores 1\n%s\n" "$(head -n8 <<<"$2")"; grep "^0 Earth " "$1/scores"; tail -n1 <<<"$2")
' _ "$E2E_GAME" "$OLD_GAMES"
check "the new game is dated today, in UTC, and a replay" \
  grep -Eq "^0 Earth ($day_before|$(date -u +%Y-%m-%d))T[0-9:]{8}Z replay$" "$E2E_GAME/scores"
check "the game-over picture still shows" shows_game_over "$shot"
check "ten rows in the game-over table" [ "$(rows_with_text "$shot" $GAME_OVER_ROW_TOP $GAME_OVER_ROW_STEP)" = 10 ]
check "the ninth row, the new game, is marked in yellow" \
  greater "$(row_text "$shot" $GAME_OVER_ROW_TOP $GAME_OVER_ROW_STEP 9 '#ffff00')" "$(calc "$marked_before + 0.01")"
unmarked() {
  local row
  for row in 1 2 3 4 5 6 7 8 10; do
    greater "$(row_text "$1" $GAME_OVER_ROW_TOP $GAME_OVER_ROW_STEP $row '#ffff00')" 0.002 && return 1
  done
  return 0
}
check "no other row is marked" unmarked "$shot"
check "no scores line was printed" [ "$(count_lines '^best scores')" = 0 ]
press Escape
check "Escape ends the game with code 0" exits_with 0

# ------------------------------------------------ the next run
launch_game
wait_for_window launch_game
check "the next run starts" wait_for_line '^bitmap ppm/gameover\.ppm'
check "the title page shows" wait_for_frame title "$E2E_LIMIT" shows_page title
title_sig=$(region_signature "$E2E_SHOT" 0 0 600 600)
press space
check "a key turns to the best scores" wait_for_frame_change scores_page "$title_sig" 0 0 600 600
page="$E2E_SHOT"
check "the scores page is not the aliens page" not shows_page "$page" aliens
check "ten games on the scores page" [ "$(rows_with_text "$page" $PAGE_ROW_TOP $PAGE_ROW_STEP)" = 10 ]
press space
check "the next key turns to the aliens page" wait_for_frame aliens "$E2E_LIMIT" shows_page aliens
press Escape
check "Escape ends the game with code 0" exits_with 0

# ------------------------------------------------ a read-only data folder
rm -rf "$E2E_GAME"
if [ "$(id -u)" = 0 ]; then
  read_only() { nine_games; mount --bind "$E2E_GAME" "$E2E_GAME" && mount -o remount,ro,bind "$E2E_GAME" "$E2E_GAME"; }
  trap 'umount "$E2E_GAME" 2>/dev/null; cleanup' EXIT
else
  read_only() { nine_games; chmod 555 .; }
fi
start_game read_only
NOT_KEPT='^best scores: could not write scores \(\.: (Read-only file system|Permission denied)\); keeping the table in memory$'
check "read-only: the Earth game starts" start_universe e
settle
check "read-only: the ship crashes" lose_game read_only_over
check "read-only: one line says the table is not written" wait_for_line "$NOT_KEPT"
wait_for_ticks 3; shot=$(screenshot read_only_table)
check "read-only: the game-over table has the game" \
  [ "$(rows_with_text "$shot" $GAME_OVER_ROW_TOP $GAME_OVER_ROW_STEP)" = 10 ]
check "read-only: the table file is as it was" diff <(printf 'quox-scores 1\n%s\n' "$OLD_GAMES") "$E2E_GAME/scores"
check "read-only: a new game starts" start_universe e
check "read-only: and plays" wait_for_ticks 30
settle
check "read-only: the second game crashes too" lose_game read_only_again
wait_for_ticks 3
check "read-only: still one line" [ "$(count_lines '^best scores')" = 1 ]
press Escape
check "read-only: Escape ends the game with code 0" exits_with 0
if [ "$(id -u)" = 0 ]; then umount "$E2E_GAME"; else chmod 755 "$E2E_GAME"; fi
finish
