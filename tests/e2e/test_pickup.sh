#!/usr/bin/env bash
# A pickup through the real game: 't' picks a fuel pod from the radar list;
# the ship turns by the radar until the pod's patch lies dead ahead, flies
# there in hops, finds the pod in the view, turns onto it and pulls it in with
# the tractor beam. Flying into it fills the fuel gauge.
#
# Seed 1: the first fuel pod on the radar lies some 400 units from the
# start, below and to the right, with open space on the way.
E2E_SEED=1
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 20
check "the Earth game starts" start_universe e

source "$(dirname "$0")/navigation.sh"

# Earth, Moon, then the first fuel pod.
xdotool key --delay 100 t t t
ticks_pass 5
fuel_before=$(fuel_width "$(screenshot start)")

ready=no
reach_fuel_pod 150 60 && ready=yes
check "the ship reaches a fuel pod and turns onto it" [ "$ready" = yes ]

# The tractor beam pulls it in.
xdotool key 2
ticks_pass 2
xdotool mousedown 1
full=no
shot=$(until_rises pulled fuel_width "$fuel_before" 0.15 30) && full=yes
xdotool mouseup 1
check "flying into the pod fills the fuel gauge ($fuel_before -> $(fuel_width "$shot"))" [ "$full" = yes ]

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
