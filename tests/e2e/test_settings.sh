#!/usr/bin/env bash
# The settings: changed on the options page with keys, they are in the file
# (an unknown key kept beside them) and in force in the next run; the
# command line wins for one run without being written back; 'm' in a game
# is kept; a line the game cannot read is said and skipped, the rest of the
# file counts, and the file stays as it is until a setting changes; a file of
# a newer game gives one line and is set aside.
source "$(dirname "$0")/lib.sh" "$1"

SETTINGS="$E2E_GAME/settings"
# The page's rows, in window pixels at 800 x 600: row N's label band above
# its baseline 140 + 46 N, and its bar (326 to 476) just above the baseline.
label_yellow() { colour_fraction "$1" 90 $(( 140 + 46 * $2 - 15 )) 170 16 '#ffff00' 10%; }
# chosen_row PNG N: row N's label is yellow, the others are not.
chosen_row() {
  local row
  for row in 0 1 2 3 4 5 6; do
    if [ "$row" = "$2" ]; then greater "$(label_yellow "$1" "$row")" 0.03 || return 1
    else greater "$(label_yellow "$1" "$row")" 0.005 && return 1; fi
  done
  return 0
}
# sound_on PNG: the first row's word is green ("on").
sound_green() { colour_fraction "$1" 326 125 150 16 '#80ff99' 12%; }
# bar_fill PNG N: the lit share 0..1 of row N's bar.
bar_fill() { colour_fraction "$1" 326 $(( 140 + 46 * $2 - 9 )) 150 4 '#5999ff' 12%; }
bar_near() { local f; f=$(bar_fill "$1" "$2"); greater "$f" "$(calc "$3 - 0.04")" && greater "$(calc "$3 + 0.04")" "$f"; }
settings_say() { grep -qx "$1" "$SETTINGS" 2>/dev/null; }

window_id() { xdotool search --name '^Quox$' | head -1; }
window_size() { xdotool getwindowgeometry "$(window_id)" | awk '/Geometry:/ { print $2 }'; }
size_is() { [ "$(window_size)" = "$1" ]; }
screen_size=$(xdpyinfo | awk '/dimensions:/ { print $2 }')

# ------------------------------------------------ the options page with keys
older_version() { printf '# from a later game\nquox-settings 1\nlater_key = kept as it was\n' >settings; }
start_game older_version
check "the title page shows" wait_for_frame title "$E2E_LIMIT" shows_page title
page_mark=$(line_mark)
press o
check "'o' opens the options page on the first row" wait_for_frame options "$E2E_LIMIT" chosen_row 0
first_page="$E2E_SHOT"
check "the effects volume is full" bar_near "$E2E_SHOT" 1 1.0
press Down Left Left Left
check "Down and Left three times: the effects volume at 70 %" wait_for_frame effects "$E2E_LIMIT" bar_near 1 0.7
check "the chosen row is the effects volume" chosen_row "$E2E_SHOT" 1
press s s s Return
check "s three times and Enter: the fifth row, invert vertical, is chosen" \
  wait_for_frame invert "$E2E_LIMIT" chosen_row 4
check "the file is not written while the page is open" settings_say 'later_key = kept as it was'
check "nor changed yet" bash -c '! grep -q "effects_volume" "$1"' _ "$SETTINGS"
press o
check "'o' closes the page: the file is written" wait_until "$E2E_LIMIT" settings_say 'effects_volume = 70'
check "invert vertical in the file" settings_say 'invert_vertical = yes'
check "the version line is there" settings_say 'quox-settings 1'
check "the unknown key is kept" settings_say 'later_key = kept as it was'
check "the title page is back" wait_for_frame title_again "$E2E_LIMIT" shows_page title
# Full screen from the page: at once, and kept for the next start.
press o
wait_for_frame options_again "$E2E_LIMIT" chosen_row 0
press Up Right
check "the last row, full screen: the window covers the screen ($screen_size)" \
  wait_until "$E2E_LIMIT" size_is "$screen_size"
press Escape
check "Escape leaves the page: full screen is kept" wait_until "$E2E_LIMIT" settings_say 'full_screen = yes'
check "the page's keys printed nothing" [ "$(count_lines . "$page_mark")" = 0 ]
press Escape
check "Escape on the title page quits with code 0" exits_with 0

# ------------------------------------------------ in force in the next run
E2E_WINDOW="-geometry 800x600"
launch_game
wait_for_window launch_game
check "the next run opens full screen, as kept" wait_until "$E2E_LIMIT" size_is "$screen_size"
press Escape
check "and quits" exits_with 0

# The command line wins for one run and is not written back.
E2E_WINDOW="--window -geometry 800x600"
E2E_GAME_OPTIONS="--mute"
launch_game
wait_for_window launch_game
check "--window wins over the settings" wait_until "$E2E_LIMIT" size_is 800x600
check "the title page shows" wait_for_frame title3 "$E2E_LIMIT" shows_page title
press o
check "the options page shows the effects volume kept" wait_for_frame options3 "$E2E_LIMIT" bar_near 1 0.7
check "the first run's page showed the sound on" greater "$(sound_green "$first_page")" 0.02
check "this run's shows it off (--mute)" greater 0.002 "$(sound_green "$E2E_SHOT")"
# A change written now carries the file's own sound and screen, not this
# run's.
press s s s Right o
check "the mouse sensitivity changed is written" wait_until "$E2E_LIMIT" settings_say 'mouse_sensitivity = 110'
check "the file still says full screen and sound on" bash -c 'grep -qx "full_screen = yes" "$1" && grep -qx "sound = on" "$1"' _ "$SETTINGS"
press Escape
check "Escape quits" exits_with 0
E2E_GAME_OPTIONS=""

# ------------------------------------------------ a line the game cannot read
# Written by hand on another system: CRLF line ends, a key in capitals, one
# value the game cannot take. That line is said and skipped; the others
# count; the file stays as it is until a setting changes.
printf 'quox-settings 1\r\neffects_volume = nan\r\nMUSIC_VOLUME = 40\r\n' >"$SETTINGS"
cp "$SETTINGS" "$E2E_DIR/hand-made"
launch_game
wait_for_window launch_game
check "one line names the file, the line and why it is skipped" \
  wait_for_line "^settings: settings: line 2: effects_volume: not a whole number \\(0 to 100\\); skipped\$"
check "only one settings line" [ "$(count_lines '^settings')" = 1 ]
check "the file is left as it was" cmp -s "$E2E_DIR/hand-made" "$SETTINGS"
check "nothing set aside" bash -c '! ls "$1".bad-* >/dev/null 2>&1' _ "$SETTINGS"
check "the defaults: a window here (the command line's anyway)" wait_until "$E2E_LIMIT" size_is 800x600
check "the game plays" start_universe e
check "ticks come" wait_for_ticks 10
# 'm' in a game is the player's own choice: kept.
press m
check "'m' in a game: sound off, kept in the file" wait_until "$E2E_LIMIT" settings_say 'sound = off'
check "the good line kept its effect" settings_say 'music_volume = 40'
check "the defaults otherwise" settings_say 'effects_volume = 100'
check "the line skipped is kept as a comment" settings_say '# effects_volume = nan'
press Escape
check "Escape quits" exits_with 0

# ------------------------------------------------ a file of a newer game
printf 'quox-settings 2\nsound = off\n' >"$SETTINGS"
launch_game
wait_for_window launch_game
check "one line says the file is not one of this game's, kept aside, and the defaults are used" \
  wait_for_line "^settings: settings: line 1: unknown version 'quox-settings 2'; kept as settings\\.bad-[0-9]{8}-[0-9]{6}, using the defaults\$"
check "only one settings line" [ "$(count_lines '^settings')" = 1 ]
check "the newer file is kept whole" bash -c 'printf "quox-settings 2\nsound = off\n" | cmp -s - "$(ls -t "$1".bad-* | head -1)"' _ "$SETTINGS"
check "no settings file in its place until something changes" [ ! -e "$SETTINGS" ]
press Escape
check "Escape quits" exits_with 0
check "nothing on standard error" [ ! -s "$E2E_ERR" ]
finish
