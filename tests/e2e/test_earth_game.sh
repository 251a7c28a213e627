#!/usr/bin/env bash
# 'e' builds the Earth system: its texture lines in order, ticks, a frame with
# a textured planet, the panel's gauges and the crosshair; Escape shuts down.
source "$(dirname "$0")/lib.sh" "$1"
start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10

# Waiting on the title pages must not make the game run in fast-forward later.
sleep 3
check "the Earth game starts" start_universe e
expected="ppm/earth.ppm ppm/moon.ppm ppm/plutonium50pc.ppm ppm/us-flag.ppm ppm/canflag.ppm ppm/eatatjoes.ppm ppm/pepsi.ppm ppm/coke.ppm ppm/molson50pc.ppm ppm/spam.ppm ppm/spambot.ppm ppm/evileye.ppm ppm/brickwall.ppm ppm/eggshell.ppm ppm/gold.ppm ppm/plaid35pc.ppm ppm/silver_lumpy.ppm ppm/coins.ppm ppm/HudMask1024.ppm ppm/Hud1024.ppm ppm/RightBack1024.ppm ppm/instrux1.ppm"
loaded=$(grep -E '^Texture .* loaded: [0-9]+w x [0-9]+h$' "$E2E_LOG" | awk '{print $2}' | tr '\n' ' ' | sed 's/ $//')
check "22 texture lines in table order" [ "$loaded" = "$expected" ]
check "the count line" grep -qx '22 textures loaded\.' "$E2E_LOG"
first_ticks=$(ticks_during 2)
check "the game runs at its delay after a wait ($first_ticks ticks in 2 s)" [ "$first_ticks" -le 110 ]
check "the game ticks" [ "$first_ticks" -ge 10 ]

shot=$(screenshot earth)
check "a textured planet fills part of the view ($(colour_count "$shot" 0 0 600 600) colours)" \
  [ "$(colour_count "$shot" 0 0 600 600)" -ge 200 ]
check "the status panel shows its gauges" greater "$(region_mean "$shot" 600 0 200 400)" 0.02
check "the crosshair is drawn at the centre" greater "$(colour_fraction "$shot" 285 285 30 30 '#00ff00' 35%)" 0.02

press Escape
check "Escape ends the game with code 0" [ "$(wait_exit 10)" = 0 ]
check "the world shuts down" grep -qx 'shutting down\.\.\.\.' "$E2E_LOG"
finish
