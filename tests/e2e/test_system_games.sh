#!/usr/bin/env bash
# 'e' builds the Earth system and 'j' the Jupiter system, one game each from
# the title page: each system's texture lines in table order and its count
# line, ticks at the game's delay, a frame with the textured system, the
# panel's gauges and the crosshair; Escape shuts the world down.
source "$(dirname "$0")/lib.sh" "$1"

SHARED="ppm/plutonium50pc.ppm ppm/us-flag.ppm ppm/canflag.ppm ppm/eatatjoes.ppm"
CANS="ppm/pepsi.ppm ppm/coke.ppm ppm/molson50pc.ppm ppm/spam.ppm ppm/spambot.ppm ppm/evileye.ppm ppm/brickwall.ppm ppm/eggshell.ppm ppm/gold.ppm"
PANEL="ppm/silver_lumpy.ppm ppm/coins.ppm ppm/HudMask1024.ppm ppm/Hud1024.ppm ppm/RightBack1024.ppm ppm/instrux1.ppm"
# key | system | its textures, in the order the game loads them
CASES=(
  "e|Earth|ppm/earth.ppm ppm/moon.ppm $SHARED $CANS ppm/plaid35pc.ppm $PANEL"
  "j|Jupiter|ppm/jupiter.ppm $SHARED ppm/europa.ppm ppm/callisto.ppm ppm/ganymede.ppm ppm/io.ppm $CANS $PANEL"
)

for case in "${CASES[@]}"; do
  IFS='|' read -r key system expected <<<"$case"
  count=$(wc -w <<<"$expected")
  start_game
  wait_for_line '^bitmap ppm/gameover\.ppm'
  wait_for_frame "title_$key" "$E2E_LIMIT" shows_page title
  title=$E2E_SHOT
  title_sig=$(region_signature "$title" 0 0 600 600)

  # Waiting on the title pages must not make the game run in fast-forward
  # later: two seconds there, and a schedule counted from the start would
  # owe the game some 80 ticks.
  stay_since_start 2
  check "$system: the game starts" start_universe "$key"
  loaded=$(grep -E '^Texture .* loaded: [0-9]+w x [0-9]+h$' "$E2E_LOG" | awk '{print $2}' | xargs)
  check "$system: $count texture lines in table order" [ "$loaded" = "$expected" ]
  check "$system: the count line" grep -qx "$count textures loaded\\." "$E2E_LOG"
  # The first ticks of the game, timed: a schedule catching up on the title
  # pages would run them as fast as frames can be drawn.
  read -r slowest fastest < <(tick_rates 60)
  check "$system: the game runs at its delay after a wait ($slowest to $fastest ticks a second, 40 due)" greater 55 "$slowest"
  check "$system: the game ticks" greater "$fastest" 5

  # The first frame of the game that is neither the title page nor the one
  # saying the universe is being generated.
  wait_for_frame "world_$key" "$E2E_LIMIT" shows_world "$title_sig"
  shot=$E2E_SHOT
  check "$system: the textured system fills part of the view ($(colour_count "$shot" 0 0 600 600) colours)" \
    shows_world "$shot" "$title_sig"
  check "$system: the status panel shows its gauges" \
    greater "$(region_mean "$shot" 600 0 200 400)" "$(calc "$(region_mean "$title" 600 0 200 400) + 0.02")"
  check "$system: the crosshair is drawn at the centre" \
    greater "$(colour_fraction "$shot" 285 285 30 30 '#00ff00' 35%)" "$(calc "$(colour_fraction "$title" 285 285 30 30 '#00ff00' 35%) + 0.02")"

  press Escape
  check "$system: Escape ends the game with code 0" exits_with 0
  check "$system: the world shuts down" grep -qx 'shutting down\.\.\.\.' "$E2E_LOG"
done
finish
