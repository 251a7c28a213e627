#!/usr/bin/env bash
# The universe left to itself: the spiky alien and the spam bot show on the
# radar from the start; eggs wake and hatch into creatures that join the
# radar in their colours, within the ticks their chances allow; then, at
# game delay 0, the game ticks as fast as it can for half a minute (hours of
# play at the normal pace): the world fills with aliens, their shots and
# spam, refuses what does not fit, keeps ticking and drawing, and ends
# cleanly with Escape.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/alien_helpers.sh"

# Of twelve fresh eggs, each waking by a 1 in 800 chance every fourth tick
# and hatching after two to six pulses, the first hatches within 4000 ticks
# in all but about one game in a million (within 850 in half of them).
HATCH_TICKS=4000
RUN_SECONDS=30

start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10
check "the Earth game starts" start_universe e

first_aliens_shown() {
  shot=$(screenshot start)
  [ "$(blips "$shot" SPIKY)" -eq 1 -a "$(blips "$shot" SPAMBOT)" -eq 1 ]
}
check "the spiky alien (yellow) and the spam bot (red) are on the radar" poll_until 20 first_aliens_shown
check "no hatched creature is on the radar yet" \
  [ "$(blips "$shot" EYE)" -eq 0 -a "$(blips "$shot" CONIC)" -eq 0 -a "$(blips "$shot" EGG)" -eq 0 ]

# At 5 ms the game ticks 200 times a second: a few seconds per thousand.
set_delay 5
started=$SECONDS
ticks_at_start=$(count_lines '^tick$')

# A hatchling shows as a blip of a new colour (an evil eye, a conic or an
# egg) or as a second yellow or red one (a spiky alien or a spam bot).
HATCHED=""
hatched() {
  local s n
  s=$(screenshot radar)
  for kind in EYE CONIC EGG SPIKY SPAMBOT; do
    n=$(blips "$s" "$kind")
    case "$kind" in SPIKY | SPAMBOT) n=$((n - 1)) ;; esac
    if [ "$n" -gt 0 ]; then HATCHED="$kind"; cp "$s" "$E2E_DIR/hatched.png"; return 0; fi
  done
  return 1
}
poll_until 180 hatched
ticks=$(( $(count_lines '^tick$') - ticks_at_start ))
check "an egg hatched ($HATCHED) within the ticks the eggs' chances allow: $ticks of $HATCH_TICKS, after $((SECONDS - started)) s" \
  [ -n "$HATCHED" -a "$ticks" -le "$HATCH_TICKS" ]

check "nothing went wrong on the way (no error lines)" \
  bash -c "! grep -Eq 'error|list full|no room|zero length' '$E2E_LOG' && ! [ -s '$E2E_DIR/stderr.log' ]"

# Delay 0 for half a minute: every stretch of a few seconds brings new
# ticks and new frames.
set_delay 0
started=$SECONDS
ticks_at_start=$(count_lines '^tick$')
more_ticks_than() { [ "$(count_lines '^tick$')" -gt "$1" ]; }
stalled=0 frames_stalled=0
shot=$(grab running)
while [ $((SECONDS - started)) -lt "$RUN_SECONDS" ]; do
  poll_until 10 more_ticks_than $(( $(count_lines '^tick$') + 20 )) || stalled=$((stalled + 1))
  next=$(fresh_frame "$shot") || frames_stalled=$((frames_stalled + 1))
  mv "$next" "$shot"
  sleep 1
done
total=$(( $(count_lines '^tick$') - ticks_at_start ))
check "the game kept ticking and drawing for $((SECONDS - started)) s at delay 0 ($total ticks, $((total / 40 / 60)) minutes of play at the normal pace)" \
  [ "$stalled" -eq 0 -a "$frames_stalled" -eq 0 ]

shot=$(screenshot after_hours)
aliens=0
for kind in SPIKY SPAMBOT EYE CONIC EGG; do aliens=$((aliens + $(blips "$shot" $kind))); done
check "the radar is crowded with aliens ($aliens blips)" [ "$aliens" -ge 6 ]

press Escape
check "Escape ends the game with code 0" exits_with 0
check "and the world shut down" wait_for_line '^shutting down\.\.\.\.$' 1
finish
