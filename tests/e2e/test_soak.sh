#!/usr/bin/env bash
# Random play through the real game, seeded so that a failure can be played
# again: keys, pointer motion, clicks and held buttons over the main view, the
# radar and the panel with every weapon, pause, help, delay changes down to 0,
# crashes until the game is over and new games in both systems. Every so
# often it checks that the game still ticks and draws, that its memory stays
# flat once both systems have been played, and, through the census line the
# game prints with QUOX_CENSUS set, that the world never holds more than its
# 128 entities. Escape ends it with code 0.
#
#   QUOX_SOAK_MINUTES  minutes of play (default 1.5; ./soak.sh 60 for an hour)
#   QUOX_SOAK_SANITIZED  set for the sanitizer build's game: no memory
#                      measure (the sanitizers keep memory of their own), and
#                      standard error must hold no report
#   QUOX_SOAK_SEED     seed of the random play and of the game's universes
#                      (default 4242; ./soak.sh picks one from the clock)
MINUTES="${QUOX_SOAK_MINUTES:-1.5}"
SEED="${QUOX_SOAK_SEED:-4242}"
E2E_SEED=$SEED
source "$(dirname "$0")/lib.sh" "$1"

RANDOM="$SEED"
replay_hint() { echo "soak: seed $SEED (again: ./soak.sh $MINUTES $SEED)"; }
replay_hint

SECONDS_TOTAL=$(awk -v m="$MINUTES" 'BEGIN { printf "%d", m * 60 }')
# Play between crashes: short in CI, so that both systems and a restart fit.
if [ "$SECONDS_TOTAL" -le 300 ]; then EPISODE_MIN=3 EPISODE_SPAN=2; else EPISODE_MIN=60 EPISODE_SPAN=180; fi
# Memory may grow by this much over the highest sample of the warm-up (the
# first game of each system): allocator slack and Mesa's caches, not a leak,
# which an hour of play would carry far past it.
RSS_SLACK_KB=$((32 * 1024))
RSS_SLACK_PERCENT=15

export QUOX_CENSUS=250
export XDG_CACHE_HOME="$E2E_DIR/xdg-cache"

# ---------------------------------------------------------------- helpers

roll() { R=$((RANDOM % $1)); }   # sets R to 0 .. $1-1 (never in a subshell)

# player_pace MIN SPAN: MIN plus up to SPAN milliseconds at random, the time a
# player takes between two inputs or keeps a button down. It is part of the
# random play, not a wait for the game: everything the test needs from the
# game it waits for (ticks, console lines, frames).
player_pace() {
  roll "$2"
  local ms=$((R + $1))
  sleep "$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
}

# hold_ticks N: keeps whatever is held for N of the game's ticks.
hold_ticks() { wait_for_ticks "$1" || true; }

# taken_in: the input sent so far has reached the game (two ticks).
taken_in() { wait_for_ticks 2 || true; }

rss_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$E2E_PID/status" 2>/dev/null; }

# census_field LINE NAME: paused, help or over, 0 or 1.
census_field() {
  case "$2" in
    paused) sed -E 's/.*paused ([01]).*/\1/' <<<"$1" ;;
    help) sed -E 's/.*help ([01]).*/\1/' <<<"$1" ;;
    over) sed -E 's/.*game over ([01]).*/\1/' <<<"$1" ;;
  esac
}

# fresh_census: waits for two census lines printed after this call (so the
# state they show follows every input sent before it) and prints the last.
# Fails when they do not come within 30 s.
fresh_census() {
  local mark; mark=$(line_mark)
  wait_for_lines 2 '^census:' 30 "$mark" || return 1
  lines_after "$mark" | grep '^census:' | tail -n 1
}

# Window pixels to the screen, never off its edge; the pointer always stays
# over the window, where the keys go.
move_to() { pointer_to $(($1 < 1 ? 1 : $1)) $(($2 < 1 ? 1 : $2)); }
# Keys go where the pointer is: in random play the pointer stays where the
# play put it (press would bring it back to the middle and turn the ship).
key() { xdotool key "$@"; }

# The game's delay as the keys set it: 25 at start, kept over new games.
# In the help or at game over '+' and '-' only turn pages, so the count can
# drift from the game's: restore_delay and read_delay put it right.
DELAY=25
faster() { key plus; DELAY=$((DELAY > 5 ? DELAY - 5 : 0)); }
slower() { key minus; DELAY=$((DELAY + 5)); }

# delay_line MARK VALUE: the first "Game Delay = VALUE" line (VALUE a
# regular expression) after MARK. Waits up to 30 s, but not once a census
# line says the game is over, where the keys only turn pages.
delay_line_or_over() { lines_after "$1" | grep -Eq "^Game Delay = $2\$|game over 1\$"; }
delay_line() {
  wait_until 30 delay_line_or_over "$1" "$2"
  lines_after "$1" | grep -E -m1 "^Game Delay = $2\$"
}

# read_delay: in plain play, '-' prints the raised delay; DELAY is that.
read_delay() {
  local mark line
  mark=$(line_mark)
  key minus
  delay_line "$mark" '[0-9]+' >/dev/null || return 1
  # Keys sent before this one (the minuses that went with a game's start,
  # say) may print their lines after the mark: once two more ticks have
  # passed every key sent so far has been taken in, and the last line holds
  # the delay.
  taken_in
  line=$(lines_after "$mark" | grep -E '^Game Delay = [0-9]+$' | tail -n 1)
  DELAY=${line#Game Delay = }
}

# restore_delay MS (a multiple of 5, at least 10): in plain play, from the delay
# read back, '+' to MS - 5 and one '-' or only '-' up to MS, the last line
# printed saying MS. Never through delay 0, where thousands of ticks could
# pass between two keys and end the game.
restore_delay() {
  local mark
  read_delay || return 1
  mark=$(line_mark)
  delay_keys "$1" "$DELAY"
  delay_line "$mark" "$1" >/dev/null || return 1
  DELAY=$1
}

# Any key but e and j turns a page in the help and does nothing in play or at
# game over, so five of them leave the help closed whatever state it was in.
close_help() { key x x x x x; }

# Puts the game into plain play: help closed, not paused. Prints the census.
ensure_playing() {
  local c
  close_help
  c=$(fresh_census) || return 1
  if [ "$(census_field "$c" paused)" = 1 ] && [ "$(census_field "$c" over)" = 0 ]; then
    key space
    c=$(fresh_census) || return 1
  fi
  echo "$c"
}

# ------------------------------------------------------------ random play

press_hold() { # press_hold BUTTON X Y: a click or a held button
  move_to "$2" "$3"
  xdotool mousedown "$1"
  roll 4
  if [ "$R" = 0 ]; then
    # Drag while holding: the ship turns as the crosshair settles.
    roll 300; move_to $((150 + R)) "$3"
  fi
  player_pace 30 1200
  xdotool mouseup "$1"
}

random_action() {
  roll 100
  if [ "$R" -lt 28 ]; then
    local keys=(w w w s a d z t r)
    roll ${#keys[@]}; key "${keys[$R]}"
  elif [ "$R" -lt 38 ]; then
    roll 3; key $((R + 1))
  elif [ "$R" -lt 58 ]; then
    local x y
    roll 796; x=$((R + 2)); roll 596; y=$((R + 2))
    move_to "$x" "$y"
  elif [ "$R" -lt 80 ]; then
    local button x y
    roll 2; button=$((R == 0 ? 1 : 3))
    roll 10
    if [ "$R" -lt 7 ]; then      # the main view
      roll 560; x=$((R + 20)); roll 560; y=$((R + 20))
    elif [ "$R" -lt 9 ]; then    # the radar
      roll 196; x=$((R + 602)); roll 196; y=$((R + 402))
    else                         # the panel
      roll 196; x=$((R + 602)); roll 396; y=$((R + 2))
    fi
    press_hold "$button" "$x" "$y"
  elif [ "$R" -lt 85 ]; then
    key space
  elif [ "$R" -lt 88 ]; then
    key i
    roll 7
    local n=$R
    while [ "$n" -gt 0 ]; do roll 3; [ "$R" = 0 ] && key space || key x; n=$((n - 1)); done
  else
    # Between 5 and 50: delay 0 has its scene.
    if [ "$DELAY" -ge 45 ]; then faster; elif [ "$DELAY" -le 5 ]; then slower
    else roll 2; [ "$R" = 0 ] && faster || slower; fi
  fi
}

# ---------------------------------------------------------------- scenes
# Each episode begins with the next two of these, so a couple of episodes
# see them all.

scene_delay_zero() {
  while [ "$DELAY" -gt 0 ]; do faster; done
  faster   # '+' at 0 stays 0
  local t
  for t in $(seq 1 20); do random_action; done
  # The actions may have left the help open, where '-' turns pages; at
  # game over the next checkpoint reads the delay again.
  local c
  c=$(ensure_playing) || return
  [ "$(census_field "$c" over)" = 1 ] || restore_delay 25
}

# Back off from the central body and hold it with the tractor beam.
scene_tractor() {
  key r
  local i
  for i in $(seq 1 25); do key z; done
  key 2
  move_to 300 300
  xdotool mousedown 1; hold_ticks 50; move_to 330 280; hold_ticks 20; xdotool mouseup 1
}

scene_torpedo() {
  key r
  local i
  for i in $(seq 1 20); do key z; done
  key 3
  move_to 300 300
  xdotool mousedown 1; hold_ticks 60; xdotool mouseup 1
  key 1
}

scene_targets() {
  key t t t t t
  move_to 300 300
  xdotool mousedown 3; hold_ticks 40; xdotool mouseup 3
  move_to 700 500; xdotool click 3; xdotool click 1
}

# Escape would close the help, but should the game be over by then it would
# end the game: the pages are turned instead, each once it is drawn.
scene_help() {
  key i
  local i
  for i in 1 2 3 4 5; do settle; key x; done
}

scene_pause() {
  key space
  local i
  for i in 1 2 3 4 5 6; do random_action; done
  key space
}

SCENES=(scene_delay_zero scene_tractor scene_torpedo scene_targets scene_help scene_pause)
roll ${#SCENES[@]}; NEXT_SCENE=$R
next_scene() {
  "${SCENES[$NEXT_SCENE]}"
  NEXT_SCENE=$(((NEXT_SCENE + 1) % ${#SCENES[@]}))
}

# ----------------------------------------------------------------- checks

MAX_SLOTS=0
CENSUS_LINES=0
CENSUS_MARK=0
RSS_WARM=0
RSS_PEAK_AFTER=0
RSS_LAST=0
WARM=0
GAMES=0
OVER=0     # the game was over at the last checkpoint
START=$(date +%s)
elapsed() { echo $(( $(date +%s) - START )); }

give_up() { fail "$* after $(elapsed) s"; replay_hint; finish; }

# Reads the census lines printed since the last call: each must show a
# count within the table and every slot below it filled, none above.
check_census() {
  local to bad max n
  to=$(line_mark)
  read -r n max bad < <(lines_after "$CENSUS_MARK" | head -n $((to - CENSUS_MARK)) |
    awk '/^census:/ { n++; count = $2; slots = $4; filled = $6
                      if (count > max) max = count
                      if (count > slots || slots != 128 || filled != count) bad++ }
         END { print n + 0, max + 0, bad + 0 }')
  CENSUS_MARK=$to
  CENSUS_LINES=$((CENSUS_LINES + n))
  [ "$max" -gt "$MAX_SLOTS" ] && MAX_SLOTS=$max
  [ "$bad" = 0 ]
}

# turned_view_differs SIGNATURE: turns the ship a little, the other way each
# time, and takes a frame; true when its main view differs from SIGNATURE.
TURN_SIDE=0
turned_view_differs() {
  TURN_SIDE=$((1 - TURN_SIDE))
  move_to $((TURN_SIDE ? 340 : 260)) 300
  frame_holds soak_b view_differs "$1"
}

checkpoint() {
  local c mark signature rss
  game_running || give_up "the game is no longer running"
  mark=$(line_mark)
  c=$(ensure_playing) || give_up "no census line for 30 s (the game hangs)"
  wait_for_lines 5 '^tick$' 30 "$mark" || give_up "ticks stopped"
  OVER=$(census_field "$c" over)
  if [ "$OVER" = 0 ]; then
    if [ "$(census_field "$c" paused)" = 0 ]; then read_delay || give_up "'-' printed no delay"; fi
    # A turn of the ship moves the whole view: the frame must follow.
    move_to 300 300
    taken_in
    signature=$(view_signature "$(screenshot soak_a)")
    wait_until 10 turned_view_differs "$signature" || give_up "the frame stayed the same for 10 s of turns"
  fi
  check_census || give_up "the world holds more than its slots, or they disagree with its count"
  rss=$(rss_kb)
  RSS_LAST=$rss
  if [ "$WARM" = 0 ]; then
    [ "$rss" -gt "$RSS_WARM" ] && RSS_WARM=$rss
  elif [ "$rss" -gt "$RSS_PEAK_AFTER" ]; then
    RSS_PEAK_AFTER=$rss
  fi
  echo "soak: $(elapsed) s, game $GAMES, delay $DELAY, rss $((rss / 1024)) MiB, at most $MAX_SLOTS of 128 slots"
}

# The brightest spot of the main view above the message row, as "X Y LIGHT"
# (window pixels, LIGHT 0 to 1), in red light only so the green crosshair
# does not count, blurred so that a star is not a spot but a small moon is.
brightest_spot() {
  convert "$1" -crop 600x480+0+0 +repage -channel R -separate -blur 0x4 \
    -define identify:locate=maximum -define identify:limit=1 info: |
    awk '/Gray:/ { gsub(/[(),]/, " "); print $4, $5, $3 }'
}

# look YAW_STEPS PITCH_STEPS: turns the ship about 23 degrees a step (230
# pixels of pointer motion; the game brings the pointer back to the middle
# near the edges, so each step waits for the game to take it in).
look() {
  local k
  move_to 300 300; taken_in
  for k in $(seq 1 "$1"); do move_to 70 300; taken_in; done
  for k in $(seq 1 "${2#-}"); do
    if [ "$2" -gt 0 ]; then move_to 300 90; else move_to 300 510; fi
    taken_in
  done
  settle
}

# Pulls whatever is in view into the ship with the tractor beam until the
# hull is gone: each contact costs a quarter of it. (Flying into the central
# body is not enough: the tractor beam may have dragged it anywhere.) Each
# try starts at the origin, stopped, and looks another way: a quarter turn
# more each time, and above and below the plane too.
crash() {
  local c i x y light
  c=$(ensure_playing) || return 1
  [ "$(census_field "$c" over)" = 1 ] && return 0
  # The beam's pull is counted in ticks: at the first delay.
  restore_delay 25 || return 1
  key 2
  for i in $(seq 0 35); do
    key r s s s s s s s s s s s s s s s s s s s s s s s s s
    look $((4 * (i % 4))) $(( (i / 4) % 3 == 2 ? -3 : 3 * ((i / 4) % 3) ))
    read -r x y light < <(brightest_spot "$(screenshot soak_crash)")
    if greater "${light:-0}" 0.03; then
      # The beam pulls about 3 units a tick.
      move_to "$x" "$y"
      xdotool mousedown 1; hold_ticks 160; xdotool mouseup 1
    fi
    c=$(fresh_census) || return 1
    [ "$(census_field "$c" over)" = 1 ] && return 0
    [ "$(census_field "$c" paused)" = 1 ] && key space
  done
  return 1
}

# The first game ends at once, before any random play has moved or broken
# the central body: 'r' puts the ship inside it, a crash each time, until the
# hull is gone. So a restart after game over and both systems are played in
# every run, whatever chance does later.
wreck_at_the_centre() {
  local c i
  for i in $(seq 1 12); do
    key r
    hold_ticks 40
    c=$(fresh_census) || return 1
    [ "$(census_field "$c" over)" = 1 ] && return 0
  done
  return 1
}

# ------------------------------------------------------------------- play

start_game
check "the title pages show" wait_for_line '^bitmap ppm/gameover\.ppm' 30
move_to 300 300
roll 2; SYSTEMS=(e j); FIRST=$R
SYSTEM_NAMES=(Earth Jupiter)

# The next game, in the other system than the last.
new_game() {
  local system=$(((FIRST + GAMES) % 2))
  # Each game starts at the first delay. The game keeps the last one, maybe
  # 0, where the first ticks could end the game before a key sent after its
  # start arrived: five '-' go with the key that starts it.
  start_universe "${SYSTEMS[$system]}" minus minus minus minus minus ||
    give_up "game $((GAMES + 1)) (${SYSTEM_NAMES[$system]}) did not start"
  GAMES=$((GAMES + 1))
  restore_delay 25 || give_up "game $GAMES did not take the first delay"
  checkpoint
}

# At game over: pages turn, the pointer and buttons change nothing.
after_game_over() {
  local i
  for i in 1 2 3; do roll 796; move_to $((R + 2)) 300; key x; done
  xdotool click 1
}

# Two scenes, then random play until the episode's time is up or the game
# is over by itself (the aliens, or a collision at delay 0, say).
play_episode() {
  next_scene
  next_scene
  checkpoint
  # The first game of the second system has been played for a while: from
  # here on memory must stay flat.
  [ "$GAMES" -ge 2 ] && WARM=1
  roll "$EPISODE_SPAN"; local episode_end=$(( $(date +%s) + EPISODE_MIN + R ))
  local last_check; last_check=$(date +%s)
  while [ "$OVER" = 0 ] && [ "$(date +%s)" -lt "$episode_end" ] && [ "$(elapsed)" -lt "$SECONDS_TOTAL" ]; do
    random_action
    player_pace 20 230
    if [ $(( $(date +%s) - last_check )) -ge 20 ]; then checkpoint; last_check=$(date +%s); fi
  done
  [ "$OVER" = 1 ] || checkpoint
}

new_game
wreck_at_the_centre || give_up "'r' did not wreck the ship in the first game"
pass "game 1 ends in crashes at the centre after $(elapsed) s"
after_game_over
# Each later game ends when the test brings a crash about or by itself; a
# game the crash cannot end (the random play may have thrown the bodies far
# away or broken them) goes on, which is as good a soak.
while :; do
  new_game
  while :; do
    play_episode
    [ "$(elapsed)" -ge "$SECONDS_TOTAL" ] && break 2
    if [ "$OVER" = 1 ]; then
      pass "game $GAMES was over by itself after $(elapsed) s"
      break
    elif crash; then
      pass "game $GAMES ends in a crash after $(elapsed) s"
      break
    fi
    echo "soak: game $GAMES did not end in a crash after $(elapsed) s; it plays on"
  done
  after_game_over
done

check "both systems were played, with a restart after game over ($GAMES games)" [ "$GAMES" -ge 2 ]
check "the world never held more than its slots, all filled below its count" check_census
check "census lines came all along ($CENSUS_LINES)" [ "$CENSUS_LINES" -ge "$SECONDS_TOTAL" ]
check "the world never held more than its 128 entities (at most $MAX_SLOTS)" [ "$MAX_SLOTS" -le 128 ]
echo "soak: $GAMES games, $(count_lines '^tick$') ticks; the world turned entities away $(count_lines '^World::allocIds: no room') times"
peak_kb=$(awk '/^VmHWM:/ { print $2 }' "/proc/$E2E_PID/status")
slack=$(( RSS_WARM * RSS_SLACK_PERCENT / 100 ))
[ "$slack" -gt "$RSS_SLACK_KB" ] || slack=$RSS_SLACK_KB
echo "soak: memory after warm-up $((RSS_WARM / 1024)) MiB, highest later $((RSS_PEAK_AFTER / 1024)) MiB," \
     "last $((RSS_LAST / 1024)) MiB, peak of the run $((peak_kb / 1024)) MiB"
if [ -z "${QUOX_SOAK_SANITIZED:-}" ]; then
  check "memory stays flat after the warm-up ($((RSS_PEAK_AFTER / 1024)) MiB <= $(((RSS_WARM + slack) / 1024)) MiB)" \
    [ "$RSS_PEAK_AFTER" -le $((RSS_WARM + slack)) ]
fi

close_help
key Escape
check "Escape ends the game with code 0" exits_with 0
if [ -n "${QUOX_SOAK_SANITIZED:-}" ]; then
  check "no sanitizer report on standard error" not grep -Eq 'Sanitizer|runtime error' "$E2E_ERR"
fi
[ "$E2E_FAILED" -eq 0 ] || replay_hint
finish
