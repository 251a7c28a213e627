#!/usr/bin/env bash
# Pause freezes the world, the help pages cover the main view and close after
# the last page or on Escape, and '+' / '-' change the game delay.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10
title=$(screenshot title)
page_sig=$(region_signature "$title" 62 4 530 530)

check "the Earth game starts" start_universe e
sleep 1

# Delay: '-' raises it by 5 and prints it, '+' lowers it by 5, never below 0.
press minus; press minus; press minus
check "'-' prints the raised delay" grep -qx 'Game Delay = 40' "$E2E_LOG"
press plus; press plus; press minus
check "'+' lowered the delay by 5 each time" grep -qx 'Game Delay = 35' "$E2E_LOG"
# At delay 0 the ticks run as fast as the machine allows, a game's worth of
# them in seconds, long enough for the aliens to end it: the '-' follows the
# pluses in the same burst of keys.
pointer_to 300 300
xdotool key plus plus plus plus plus plus plus plus plus minus
sleep 0.3
check "'+' stops at 0" grep -qx 'Game Delay = 5' "$E2E_LOG"
fast=$(ticks_during 1)
for i in $(seq 1 19); do xdotool key minus; done
sleep 0.3
check "delay 100 after nineteen more '-'" grep -qx 'Game Delay = 100' "$E2E_LOG"
slow=$(ticks_during 2)
check "ticks follow the delay ($fast per s at 5 ms, $slow per 2 s at 100 ms)" [ "$fast" -ge $((slow * 2)) ]
check "at 100 ms about ten ticks a second" [ "$slow" -ge 8 ] && [ "$slow" -le 30 ]
for i in $(seq 1 15); do xdotool key plus; done
sleep 0.3

# Pause: the message shows and the world stands still.
press space
shot=$(screenshot paused)
check "the pause message shows" greater "$(colour_fraction "$shot" 0 490 600 50 '#ffff00')" 0.002
sleep 2
a=$(region_signature "$(screenshot paused_a)" 0 0 600 600)
sleep 1
b=$(region_signature "$(screenshot paused_b)" 0 0 600 600)
check "nothing moves while paused" [ "$a" = "$b" ]
press space
sleep 1
c=$(region_signature "$(screenshot running)" 0 0 600 600)
sleep 1
d=$(region_signature "$(screenshot running_b)" 0 0 600 600)
check "the world moves again after unpausing" [ "$c" != "$d" ]

# Help: the title page covers the main view; panel stays; five keys close it.
press i
shot=$(screenshot help)
check "'i' shows the first instruction page" [ "$(region_signature "$shot" 62 4 530 530)" = "$page_sig" ]
check "the panel stays visible under help" greater "$(region_mean "$shot" 600 0 200 400)" 0.02
for key in x x x x; do press "$key"; done
check "still in the help after four pages" [ "$(region_signature "$(screenshot help4)" 62 4 530 530)" != "$(region_signature "$shot" 62 4 530 530)" ]
press x
sleep 1
shot=$(screenshot closed)
check "the fifth key closes the help" [ "$(region_signature "$shot" 62 4 530 530)" != "$page_sig" ]
press i
press Escape
sleep 0.5
check "Escape in the help only closes it" kill -0 "$E2E_PID"
check "the help is closed" [ "$(region_signature "$(screenshot closed2)" 62 4 530 530)" != "$page_sig" ]

press Escape
check "Escape ends the game with code 0" [ "$(wait_exit 10)" = 0 ]
finish
