#!/usr/bin/env bash
# The game's sound end to end, recorded by OpenAL Soft's wave writer: a
# volley of bolts puts sound into the recording while it lasts; pause and
# 'm' bring silence and 'm' brings the sound back; --mute is silent from the
# start; a lost device comes back by itself; and with a backend that cannot
# open, the game says so in one line and plays on. The recording grows in
# real time, so the part that belongs to an action is the part written
# between two looks at its size.
source "$(dirname "$0")/lib.sh" "$1"

rec="$E2E_DIR/mix.wav"
printf '[wave]\nfile = %s\n' "$rec" >"$E2E_DIR/alsoft.conf"
export ALSOFT_DRIVERS=wave ALSOFT_CONF="$E2E_DIR/alsoft.conf"
FRAME_BYTES=8   # two channels of 32-bit floats

recorded() { stat -c %s "$rec" 2>/dev/null || echo 0; }
# The first sample's byte: just after the "data" chunk's header.
data_start() { echo $(( $(grep -obUa -m1 data "$rec" | head -n1 | cut -d: -f1) + 8 )); }
# loudest FROM TO: the largest amplitude recorded between two sizes, or
# "none" when less than a third of a second was recorded meanwhile (a
# recording that stopped growing proves no silence).
loudest() {
  local start from to
  start=$(data_start)
  from=$(( $1 < start ? start : start + ($1 - start) / FRAME_BYTES * FRAME_BYTES ))
  to=$(( start + ($2 - start) / FRAME_BYTES * FRAME_BYTES ))
  [ $(( to - from )) -ge $(( 44100 * FRAME_BYTES / 3 )) ] || { echo none; return; }
  tail -c +$(( from + 1 )) "$rec" | head -c $(( to - from )) |
    sox -V1 -t raw -r 44100 -e floating-point -b 32 -c 2 - -n stat 2>&1 |
    awk '/^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 } END { print (max > min ? max : min) + 0 }'
}

# volley TICKS: holds the fire button for TICKS ticks, then lets the last
# bolt's sound die away; prints the loudest sample recorded meanwhile.
volley() {
  local from to
  pointer_to 300 300
  from=$(recorded)
  xdotool mousedown 1
  wait_for_ticks "$1"
  xdotool mouseup 1
  wait_for_ticks 16
  to=$(recorded)
  loudest "$from" "$to"
}
loud() { [ "$1" != none ] && greater "$1" 0.02; }
silent() { [ "$1" != none ] && not greater "$1" 0.00001; }

# ------------------------------------------------------------ sound, pause, 'm'
# The effects alone: the music, which goes on lower through a pause, has a
# test of its own (test_music.sh).
E2E_GAME_OPTIONS="--music-volume 0"
start_game
check "the effects load, one line" wait_for_line '^17 sounds loaded from sounds$'
check "no 'no sound' line" eval '[ "$(count_lines "^no sound")" -eq 0 ]'
start_universe e

level=$(volley 40)
check "a volley of bolts is heard (loudest $level)" loud "$level"

press space
wait_for_ticks 6
level=$(volley 30)
check "paused, the volley is silent (loudest $level)" silent "$level"
press space
wait_for_ticks 3

press m
wait_for_ticks 6
level=$(volley 30)
check "after 'm' the volley is silent (loudest $level)" silent "$level"

press m
wait_for_ticks 6
level=$(volley 30)
check "'m' again brings the sound back (loudest $level)" loud "$level"

press Escape
check "Escape closes the game and its sound, code 0" exits_with 0 30
check "nothing on standard error" [ ! -s "$E2E_ERR" ]

# ------------------------------------------------------------ --mute
E2E_GAME_OPTIONS=--mute
launch_game
wait_for_window launch_game
start_universe e
level=$(volley 30)
check "--mute: silent from the start (loudest $level)" eval 'silent "$level" && silent "$(loudest 0 "$(recorded)")"'
press m
wait_for_ticks 6
level=$(volley 30)
check "--mute, then 'm': the volley is heard (loudest $level)" loud "$level"
press Escape
check "the muted game ends with code 0" exits_with 0 30
unset E2E_GAME_OPTIONS

# ------------------------------------------------------------ a lost device
# The wave writer writing into /dev/full fails its first write and OpenAL
# reports the device lost, as when a sound server goes away. Said once: the
# game looks for a device again now and then, and the ones it finds while
# the link still points at /dev/full fail at once, in silence. Once the link
# is gone the wave writer writes a file: the device comes back by itself.
rm -f "$rec"
ln -s /dev/full "$rec"
launch_game
wait_for_window launch_game
start_universe e
check "the device is lost: one line" wait_for_line '^no sound: the audio device was lost$'
wait_for_ticks 100
rm -f "$rec"
mark=$(line_mark)
check "the device comes back by itself" wait_for_line '^17 sounds loaded from sounds$' "$E2E_LIMIT" "$mark"
check "the loss was said once" [ "$(count_lines '^no sound')" -eq 1 ]
level=$(volley 30)
check "the sound is back: a volley is heard (loudest $level)" loud "$level"
press Escape
check "the game whose device came back ends with code 0, nothing on standard error" eval \
  'exits_with 0 30 && [ ! -s "$E2E_ERR" ]'

# ------------------------------------------------------------ no device
export ALSOFT_DRIVERS=no-such-backend
rm -f "$rec"
launch_game
wait_for_window launch_game
check "no device: the one line" wait_for_line '^no sound: no audio device could be opened$'
start_universe e
check "the game plays: it ticks on while firing" eval \
  'pointer_to 300 300; xdotool mousedown 1; wait_for_ticks 30; xdotool mouseup 1; game_running'
press Escape
check "the silent game ends with code 0" exits_with 0 30
check "exactly one 'no sound' line, nothing on standard error" eval \
  '[ "$(count_lines "^no sound")" -eq 1 ] && [ ! -s "$E2E_ERR" ] && [ ! -e "$rec" ]'

# ------------------------------------------------------------ no setting at all
# On a machine without a card (this one) OpenAL's ALSA probe would print its
# own lines on standard error; the game keeps them off it. With a card, the
# game just plays.
unset ALSOFT_DRIVERS ALSOFT_CONF
launch_game
wait_for_window launch_game
check "no setting: the game starts, sound or not" wait_for_line '^(no sound: |17 sounds loaded)'
press Escape
check "no setting: code 0 and nothing on standard error" eval 'exits_with 0 30 && [ ! -s "$E2E_ERR" ]'

finish
