#!/usr/bin/env bash
# 't' steps through the radar's entries, the aliens among them: each press
# lights the next blip at full strength and the panel names the target. In
# an Earth game the radar holds the Earth, the Moon, the two fuel pods, the
# spiky alien and the spam bot, in that order.
#
# Seed 1: every blip lies in the open on the radar, clear of the captions and
# of the other blips, so each press lights a blip of one clear hue.
E2E_SEED=1
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/alien_helpers.sh"
export QUOX_CENSUS=1

start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10
check "the Earth game starts" start_universe e
# Paused, nothing hatches or moves while the list is walked.
pointer_to 300 300
check "the game pauses" toggle_pause 1

# Each press brightens the next blip; the hue of what brightened tells
# whose it is (the Moon and the fuel pods are all grey). A blip hidden under
# a caption of the scope shows no hue.
name_line() { region_signature "$1" 668 168 130 26; }

previous=$(screenshot before)
sequence=""
declare -a hues radars names
changed_since() { [ "$(radar_of "$(screenshot next)")" != "$(radar_of "$previous")" ]; }
for press_no in 1 2 3 4 5 6 7; do
  pointer_to 300 300
  xdotool key t
  wait_until "$E2E_LIMIT" changed_since
  shot=$(screenshot "t_$press_no")
  hues[$press_no]=$(brightened_hue "$previous" "$shot")
  sequence="$sequence ${hues[$press_no]}"
  radars[$press_no]=$(radar_of "$shot")
  names[$press_no]=$(name_line "$shot")
  previous="$shot"
done
echo "brightened in turn:$sequence"
check "the fifth 't' lights the spiky alien (yellow), the sixth the spam bot (red)" \
  [ "${hues[5]}" = yellow -a "${hues[6]}" = red ]
check "the other presses light neither" bash -c "! echo '${hues[*]:0:4} ${hues[7]}' | grep -Eq 'yellow|red'"
check "the seventh press comes back to the first entry" [ "${radars[7]}" = "${radars[1]}" ]
check "the panel names each alien as its target, each differently" \
  [ "${names[5]}" != "${names[6]}" -a "${names[5]}" != "${names[1]}" -a "${names[6]}" != "${names[1]}" \
    -a "${names[7]}" = "${names[1]}" ]

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
