#!/usr/bin/env bash
# Pause freezes the world, the help pages cover the main view and close after
# the last page or on Escape, and '+' / '-' change the game delay.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the Earth game starts" start_universe e

# printed_delays MARK VALUE...: the "Game Delay" lines printed after the mark
# are exactly these values.
printed_delays() {
  local mark="$1"; shift
  wait_for_lines $# '^Game Delay = ' "$E2E_LIMIT" "$mark" &&
    [ "$(lines_after "$mark" | sed -n 's/^Game Delay = //p' | tr '\n' ' ')" = "$* " ]
}

# Delay: '-' raises it by 5 and prints it, '+' lowers it by 5 and prints
# nothing, never below 0. What '+' did shows in the next '-' line.
mark=$(line_mark); press minus minus minus
check "'-' prints the raised delay" printed_delays "$mark" 30 35 40
mark=$(line_mark); press plus plus minus
check "'+' lowered the delay by 5 each time" printed_delays "$mark" 35
mark=$(line_mark); press_times 13 minus
check "delay 100 after thirteen more '-'" printed_delays "$mark" $(seq 40 5 100)
# Should the ticks have fallen behind their schedule, they catch up first.
wait_for_tick_gap 70
read -r slow_low slow_high < <(tick_rates 10)
# At delay 0 the ticks run as fast as the machine allows, a game's worth of
# them in seconds, long enough for the aliens to end it: the '-' follows the
# pluses in the same burst of keys, sent without pauses between them.
mark=$(line_mark); pointer_to 300 300; xdotool key --delay 0 $(printf 'plus %.0s' $(seq 1 29)) minus
check "'+' stops at 0" printed_delays "$mark" 5
read -r fast_low fast_high < <(tick_rates 100)
check "ticks follow the delay ($fast_low to $fast_high a second at 5 ms, $slow_low to $slow_high at 100 ms)" \
  greater "$fast_high" "$(calc "4 * $slow_low")"
check "at 100 ms about ten ticks a second" overlaps "$slow_low" "$slow_high" 8 12
mark=$(line_mark); press_times 4 minus
check "back at the first delay" printed_delays "$mark" 10 15 20 25
settle

# Pause: the message shows and the world stands still. The pause message is
# longer than the delay message it replaces.
message_before=$(colour_fraction "$(screenshot before_pause)" 0 490 600 50 '#ffff00')
pause_message_shows() { greater "$(colour_fraction "$1" 0 490 600 50 '#ffff00')" "$(calc "$message_before + 0.002")"; }
press space
check "the pause message shows" wait_for_frame paused "$E2E_LIMIT" pause_message_shows
a=$(view_signature "$E2E_SHOT")
wait_for_ticks 40
b=$(view_signature "$(screenshot paused_b)")
check "nothing moves while paused" [ "$a" = "$b" ]
press space
check "the world moves again after unpausing" wait_for_frame running "$E2E_LIMIT" view_differs "$b"

# Help: the title page covers the main view; panel stays; five keys close it.
press i
check "'i' shows the first instruction page" wait_for_frame help "$E2E_LIMIT" shows_help_page title
check "the panel stays visible under help" greater "$(region_mean "$E2E_SHOT" 600 0 200 400)" 0.02
press x x x x
check "still in the help after four pages" wait_for_frame help4 "$E2E_LIMIT" shows_help_page credits
no_page_shows() { hides_help_page "$1" credits && hides_help_page "$1" title; }
press x
check "the fifth key closes the help" wait_for_frame closed "$E2E_LIMIT" no_page_shows
press i
check "'i' opens the help again" wait_for_frame help_again "$E2E_LIMIT" shows_help_page title
# Escape there closes the help and leaves the game running: the world goes
# on (the view moves) and nothing shuts down.
mark=$(line_mark)
press Escape
check "the help is closed" wait_for_frame closed2 "$E2E_LIMIT" hides_help_page title
closed_view=$(view_signature "$E2E_SHOT")
plays_on() {
  wait_for_frame playing "$E2E_LIMIT" view_differs "$closed_view" && game_running &&
    [ "$(count_lines '^shutting down' "$mark")" -eq 0 ]
}
check "Escape in the help only closes it: the game plays on" plays_on

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
