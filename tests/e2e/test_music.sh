#!/usr/bin/env bash
# The game's music end to end, recorded by OpenAL Soft's wave writer: the
# title theme plays on the title pages; a game's score follows; a pause
# lowers it without stopping it; 'm' silences it with the effects and
# brings it back; --music-volume 0 keeps it silent while the effects play.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/wave_helpers.sh"

heard() { [ "$1" != none ] && greater "$1" 0.003; }
silent() { [ "$1" != none ] && not greater "$1" 0.00001; }

# ------------------------------------------------------------ title, play, pause, 'm'
start_game
check "the effects load, one line" wait_for_line '^17 sounds loaded from sounds$'
check "the music is there: no line about it" eval '[ "$(count_lines "music")" -eq 0 ]'
# The theme rises over its first second and a half.
wait_for_sound 2 >/dev/null
level=$(listen rms 2)
check "the title theme plays on the title page (rms $level)" heard "$level"
press space
level=$(listen rms 2)
check "and on the next title page (rms $level)" heard "$level"

start_universe e
wait_for_sound 2 >/dev/null
playing=$(listen rms 2)
check "the score plays in the game (rms $playing)" heard "$playing"

press space
wait_for_sound 1 >/dev/null
paused=$(listen rms 2)
check "paused, the music goes on lower (rms $paused against $playing)" eval \
  'heard "$paused" || greater "$paused" 0.0003 && greater "$(awk -v a="$playing" "BEGIN { print a * 0.7 }")" "$paused"'
press space
wait_for_sound 1 >/dev/null
level=$(listen rms 2)
check "resumed, it comes back up (rms $level)" eval 'greater "$level" "$paused"'

press m
wait_for_sound 1 >/dev/null
level=$(listen loudest 1)
check "'m' silences the music with the effects (loudest $level)" silent "$level"
press m
wait_for_sound 1 >/dev/null
level=$(listen rms 2)
check "'m' again brings it back (rms $level)" heard "$level"

press Escape
check "Escape closes the game and its music, code 0" exits_with 0 30
check "nothing on standard error" [ ! -s "$E2E_ERR" ]

# ------------------------------------------------------------ --music-volume 0
E2E_GAME_OPTIONS="--music-volume 0"
rm -f "$rec"
launch_game
wait_for_window launch_game
wait_for_sound 2 >/dev/null
level=$(listen loudest 2)
check "--music-volume 0: the title page is silent (loudest $level)" silent "$level"
start_universe e
pointer_to 300 300
from=$(recorded)
xdotool mousedown 1
wait_for_ticks 30
xdotool mouseup 1
wait_for_ticks 16
level=$(loudest "$from" "$(recorded)")
check "while the effects play (loudest $level)" eval '[ "$level" != none ] && greater "$level" 0.02'
press Escape
check "the game ends with code 0" exits_with 0 30
unset E2E_GAME_OPTIONS

finish
