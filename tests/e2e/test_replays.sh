#!/usr/bin/env bash
# Replays end to end: a game played through xdotool and lost goes into the
# best scores with its replay kept beside them (and copied where --record
# asks); the replay verifies to the same final score, plays again from the
# scores page, and gets there sooner in fast forward. Left alone, the title
# pages play the best game behind them without printing a line, until a key,
# or until the game has ended, when the pages come back by themselves; the
# replay plays the game as it was, never diverging from it.
source "$(dirname "$0")/lib.sh" "$1"

# The replay's line at the top of the main view, in its light blue.
replay_line_shows() { greater "$(colour_fraction "$1" 0 0 600 26 '#8cbfff' 15%)" 0.004; }
replay_line_gone() { ! replay_line_shows "$1"; }
# The line of a replay that diverged, in its red.
diverged_line_shows() { greater "$(colour_fraction "$1" 0 0 600 26 '#ff664c' 15%)" 0.004; }
# The scores page: its title in the same light blue, and no replay line.
scores_page_shows() { replay_line_gone "$1" && greater "$(colour_fraction "$1" 150 45 300 25 '#8cbfff' 15%)" 0.02; }

lose_game() {
  local before
  before=$(colour_fraction "$(screenshot before_loss)" 140 495 90 30 '#ffff00')
  play_again_shows() { greater "$(colour_fraction "$1" 140 495 90 30 '#ffff00')" "$(calc "$before + 0.01")"; }
  fly_on() { press_times 10 w; frame_holds lost play_again_shows; }
  press r
  press_times 50 w
  wait_until "$E2E_LIMIT" fly_on
}

# ---------------------------------------------------- a game played and lost
E2E_GAME_OPTIONS="--record $E2E_DIR/copy.replay"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the Earth game starts" start_universe e
settle
# Some play before the end: turns, shots, a torpedo and a target.
pointer_to 340 280; pointer_to 320 300
xdotool mousedown 1; wait_for_ticks 20; xdotool mouseup 1
press 3; settle
xdotool mousedown 1; wait_for_ticks 10; xdotool mouseup 1
xdotool mousedown 3; wait_for_ticks 10; xdotool mouseup 3
press t; settle
check "the ship crashes into the Earth: game over" lose_game
kept() { ls "$E2E_GAME"/replays/*-earth-*.replay >/dev/null 2>&1; }
check "the game's replay is kept beside the table" wait_until "$E2E_LIMIT" kept
score=$(awk '$2 == "Earth" { print $1 }' "$E2E_GAME/scores")
replay=$(ls "$E2E_GAME"/replays/*.replay | head -n1)
check "the replay is named for the game in the table" bash -c '[[ "$1" == *-earth-"$2".replay ]]' _ "$replay" "$score"
check "--record wrote the same replay" cmp "$replay" "$E2E_DIR/copy.replay"
press Escape
check "Esc quits" exits_with 0

# ---------------------------------------------------------------- --verify
verify_out=$(cd "$E2E_GAME" && ./quox --replay "$replay" --verify 2>&1); verify_status=$?
check "--verify exits with 0" [ "$verify_status" = 0 ]
check "--verify ends on the table's score" grep -q "^replay ended: score $score, checksum [0-9a-f]\{16\}$" <<<"$verify_out"
check "--verify prints no tick lines" bash -c '! grep -q "^tick$" <<<"$1"' _ "$verify_out"

# ------------------------------------------- watched from the scores page
E2E_GAME_OPTIONS=""
# Long enough for the steps on the pages before the attract part, on a
# loaded machine too (a key on the pages starts the wait again).
export QUOX_ATTRACT_MS=15000
launch_game
wait_for_window launch_game
wait_for_line '^bitmap ppm/gameover\.ppm'
# watch_first KEYS...: from the scores page, the first game's replay, with
# KEYS pressed as it starts; prints the milliseconds until it ended.
watch_first() {
  local mark start; mark=$(line_mark); start=$(now_us)
  press 1 "$@"
  wait_for_line "^replay ended: score $score, checksum" 120 "$mark" || return 1
  echo $(( ($(now_us) - start) / 1000 ))
}
press space   # the title page turns to the scores page
check "a key turns to the scores page" wait_until "$E2E_LIMIT" frame_holds scores_page scores_page_shows
mark=$(line_mark)
normal_ms=$(watch_first)
check "the replay watched from the scores page ends on the game's score" [ -n "$normal_ms" ]
check "the watched replay shows the replay line" replay_line_shows "$(screenshot watched)"
press Escape
check "Esc goes back to the scores page" wait_until "$E2E_LIMIT" frame_holds back scores_page_shows
check "the game is still running after Esc" game_running
fast_ms=$(watch_first f f f)
check "fast forward gets there sooner ($fast_ms ms against $normal_ms ms)" \
  bash -c '[ -n "$1" ] && [ -n "$2" ] && [ $(( $1 * 4 )) -lt $(( $2 * 3 )) ]' _ "$fast_ms" "$normal_ms"
check "watching printed no tick lines" [ "$(count_lines '^tick$' "$mark")" = 0 ]
press Escape
check "and again" wait_until "$E2E_LIMIT" frame_holds back_again scores_page_shows

# ----------------------------------------------------------- attract mode
mark=$(line_mark)
check "left alone, the title pages play the best game" wait_until 90 frame_holds attract replay_line_shows
press x   # any key
check "the pages are back" wait_until "$E2E_LIMIT" frame_holds after_attract scores_page_shows
check "the attract replay printed nothing" [ "$(count_lines '.' "$mark")" = 0 ]

# Left alone again: the attract replay plays the whole game, the wreck
# bursts, and the pages come back by themselves; no frame on the way shows
# the replay diverging.
check "left alone again, the best game plays" wait_until 90 frame_holds attract_again replay_line_shows
attract_ends() {
  local shot; shot=$(screenshot attract_ending)
  if diverged_line_shows "$shot"; then cp "$shot" "$E2E_DIR/diverged.png"; fi
  scores_page_shows "$shot"
}
check "the attract replay ends and the pages come back by themselves" wait_until 180 attract_ends
check "no frame of the attract replay showed it diverging" [ ! -e "$E2E_DIR/diverged.png" ]
check "the attract replay printed nothing to the end" [ "$(count_lines '.' "$mark")" = 0 ]
press Escape
check "Esc quits from the pages" exits_with 0
finish
