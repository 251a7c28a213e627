#!/usr/bin/env bash
# The universe left to itself: the spiky alien and the spam bot show on the
# radar from the start; eggs wake and hatch into creatures that join the
# radar in their colours, within the ticks their chances allow; then, at
# game delay 0, the game ticks as fast as it can through two hours of play at
# the normal pace (half a minute or so): the world fills with aliens, their
# shots and spam, refuses what does not fit, keeps ticking and drawing, and
# ends cleanly with Escape.
#
# Seed 1: the spiky alien and the spam bot start in the open on the radar,
# clear of its captions, and the first egg hatches after some 680 ticks (into
# another egg, some 150 units away), the first evil eye after some 2600.
E2E_SEED=1
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/alien_helpers.sh"

# Of twelve fresh eggs, each waking by a 1 in 800 chance every fourth tick
# and hatching after two to six pulses, the first hatches within 4000 ticks
# in all but about one game in a million; in this universe after some 680.
HATCH_TICKS=4000
# Two hours of play at the normal pace, watched in stretches of ten minutes.
RUN_TICKS=288000 STRETCH_TICKS=24000

start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the Earth game starts" start_universe e

first_aliens_shown() { [ "$(blips "$1" SPIKY)" -ge 1 -a "$(blips "$1" SPAMBOT)" -ge 1 ]; }
check "the spiky alien (yellow) and the spam bot (red) are on the radar" \
  wait_for_frame start "$E2E_LIMIT" first_aliens_shown
shot=$E2E_SHOT
check "no hatched creature is on the radar yet" \
  [ "$(blips "$shot" EYE)" -eq 0 -a "$(blips "$shot" CONIC)" -eq 0 -a "$(blips "$shot" EGG)" -eq 0 ]
# The radar as it was: a blip that a caption covers counts for nothing, so
# a hatchling is a blip more of its kind than this.
declare -A AT_START
for kind in EYE CONIC EGG SPIKY SPAMBOT; do AT_START[$kind]=$(blips "$shot" $kind); done

# At 5 ms the game ticks 200 times a second: a few seconds per thousand.
pointer_to 300 300
check "the delay goes down to 5 ms" set_delay 5
started=$SECONDS
mark=$(line_mark)

# A hatchling shows as a blip of a kind more than at the start: of a new
# colour (an evil eye, a conic or an egg) or a second yellow or red one (a
# spiky alien or a spam bot). The
# ticks are counted as soon as the screenshot is taken: the hatching came
# no later. The watch ends when the eggs have had their ticks.
HATCHED="" ticks=0
hatched_or_late() {
  local s n kind
  s=$(screenshot radar)
  ticks=$(count_lines '^tick$' "$mark")
  for kind in EYE CONIC EGG SPIKY SPAMBOT; do
    n=$(blips "$s" "$kind")
    if [ "$n" -gt "${AT_START[$kind]}" ]; then HATCHED="$kind"; return 0; fi
  done
  [ "$ticks" -gt "$HATCH_TICKS" ]
}
hatches_in_time() {
  wait_until $((3 * E2E_LIMIT)) hatched_or_late
  echo "   seen after $ticks ticks, $((SECONDS - started)) s"
  [ -n "$HATCHED" ] && [ "$ticks" -le "$HATCH_TICKS" ]
}
check "an egg hatches within the ticks the eggs' chances allow ($HATCH_TICKS)" hatches_in_time
echo "hatched: ${HATCHED:-nothing}"

check "nothing went wrong on the way (no error lines)" \
  bash -c "! grep -Eq 'error|list full|no room|zero length' '$E2E_LOG' && ! [ -s '$E2E_ERR' ]"

# Delay 0 for two hours of play at the normal pace of 40 ticks a second:
# every stretch of its ticks brings a new frame.
set_delay 0 5
started=$SECONDS
mark=$(line_mark)
live_on() {
  local stretch before
  before=$(region_signature "$(screenshot running)" 0 0 800 600)
  for stretch in $(seq 1 $((RUN_TICKS / STRETCH_TICKS))); do
    wait_for_ticks "$STRETCH_TICKS" || { echo "   stretch $stretch: the ticks stopped"; return 1; }
    wait_for_frame_change running "$before" 0 0 800 600 || { echo "   stretch $stretch: the frame stood still"; return 1; }
    before=$(region_signature "$E2E_SHOT" 0 0 800 600)
  done
}
check "the game keeps ticking and drawing at delay 0 for $RUN_TICKS ticks" live_on
echo "$(count_lines '^tick$' "$mark") ticks in $((SECONDS - started)) s"

shot=$(screenshot after_hours)
aliens=0
for kind in SPIKY SPAMBOT EYE CONIC EGG; do aliens=$((aliens + $(blips "$shot" $kind))); done
check "the radar is crowded with aliens ($aliens blips)" [ "$aliens" -ge 6 ]

press Escape
check "Escape ends the game with code 0" exits_with 0
check "and the world shut down" wait_for_line '^shutting down\.\.\.\.$'
finish
