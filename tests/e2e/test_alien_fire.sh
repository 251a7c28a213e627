#!/usr/bin/env bash
# An alien shot wears the hull down. The test plays as a player would: at
# game delay 0 it waits for an egg to hatch an evil eye (or a conic, which
# comes for the ship by itself); it pauses the game, turns the ship toward
# the eye's blip on the radar, finds the eye in the main view and checks with
# the right button that the panel names it, pulls it closer with the tractor
# beam and shoots it with the particle beam. Hit, the eye hunts the ship,
# keeps its distance and fires: the hull gauge drops by a tenth per shot.
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/alien_helpers.sh"

start_game
wait_for_line '^bitmap ppm/gameover\.ppm' 10
check "the Earth game starts" start_universe e
hull_full() { greater "$(hull_width "$(grab start)")" 0.95; }
check "the hull gauge shows a full hull" poll_until 20 hull_full
full_hull=$(hull_width "$E2E_DIR/start.ppm")

# --- Wait for an evil eye or a conic to hatch ---------------------------
# At game delay 5 the universe lives 200 ticks a second: the first eye or
# conic comes after some 1200 ticks in half of all games, within 8000 in all
# but one in a thousand. The radar is looked at often enough that a conic
# has no time to wreck the ship first.
SHOOTER=""
shot=$(grab waiting)
shooter_on_radar() {
  shot=$(grab waiting)
  if [ "$(blips "$shot" CONIC)" -gt 0 ]; then SHOOTER=CONIC; return 0; fi
  if [ "$(blips "$shot" EYE)" -gt 0 ]; then SHOOTER=EYE; return 0; fi
  return 1
}
wait_for_shooter() { SHOOTER=""; poll_until 120 shooter_on_radar; }
set_delay 5
check "an evil eye or a conic hatches" wait_for_shooter
echo "hatched: $SHOOTER after $(count_lines '^tick$') ticks"

# --- The pointer and the ship's turns -----------------------------------
# Every pixel the pointer moves over the main view turns the ship by 0.1
# degree; past 75 or 525 across, or 100 or 500 down, the game puts the
# pointer back in the middle without turning. turn_by DX DY moves the
# pointer by DX, DY pixels in all, passing through those edges as needed.
PX=300 PY=300
pointer_to $PX $PY
move_axis() { # move_axis VALUE DELTA LOW HIGH: prints the stops on the way
  local v="$1" d="$2" low="$3" high="$4"
  while [ "$d" -ne 0 ]; do
    if [ "$d" -gt 0 ] && [ $((v + d)) -ge "$high" ]; then
      d=$((d - (high - v))); echo "$high"; v=300
    elif [ "$d" -lt 0 ] && [ $((v + d)) -le "$low" ]; then
      d=$((d + (v - low))); echo "$low"; v=300
    else
      v=$((v + d)); d=0; echo "$v"
    fi
  done
}
turn_by() {
  local x y
  for x in $(move_axis $PX "$1" 75 525); do
    pointer_to "$x" $PY; sleep 0.05
    [ "$x" = 75 ] || [ "$x" = 525 ] && x=300
    PX=$x
  done
  for y in $(move_axis $PY "$2" 100 500); do
    pointer_to $PX "$y"; sleep 0.05
    [ "$y" = 100 ] || [ "$y" = 500 ] && y=300
    PY=$y
  done
}
# Turns are eased in over some ticks: wait until the view holds still.
settle() {
  local a b
  a=$(region_signature "$(grab settle)" 0 0 600 600)
  for _ in $(seq 1 40); do
    sleep 0.1
    b=$(region_signature "$(grab settle)" 0 0 600 600)
    [ "$a" = "$b" ] && return 0
    a="$b"
  done
}

# The largest blip of a kind: "x y area" in pixels from the radar's middle.
radar_blip() { blip_patches "$1" "$2" | sort -n -k3 | tail -1; }

# Coloured spots of the main view near its middle (not the green
# crosshair, not single stars): "x y area" in pixels from the middle,
# nearest first.
spots() {
  convert "$1" -crop "400x400+$((100 + E2E_ORIGIN))+$((100 + E2E_ORIGIN))" +repage -alpha off \
    -fuzz 10% -fill black -opaque '#00FF00' -separate -evaluate-sequence max -alpha off -threshold 20% \
    -fill black -draw "rectangle 0,270 399,300" -alpha off -morphology Close Square:3 \
    -define connected-components:verbose=true -define connected-components:area-threshold=4 \
    -connected-components 8 null: 2>/dev/null |
    awk '$5 ~ /srgb\(255,255,255\)|graya?\(255/ { split($3, c, ","); x = int(c[1] - 200 + 0.5); y = int(c[2] - 200 + 0.5)
         print x, y, $4, x * x + y * y }' | sort -n -k4 | cut -d' ' -f1-3
}

# --- Hunting an evil eye ------------------------------------------------
# Paused, the eye stands still while the ship turns toward it. An eye hidden
# behind a planet or too far to see may fail the hunt; then the universe
# lives on a little and the hunt begins again, with whichever eye the radar
# shows best.
hunt_eye() {
  press space   # paused: the world stands still, the ship still turns and flies
  PX=300 PY=300
  pointer_to $PX $PY
  # The panel's name of an evil eye, taken by walking 't' to its blip.
  eye_name=""
  previous=$(grab t_0)
  radar_changed() { [ "$(region_signature "$(grab t_next)" 600 400 200 200)" != "$(region_signature "$previous" 600 400 200 200)" ]; }
  for i in $(seq 1 40); do
    pointer_to $PX $PY
    xdotool key t
    poll_until 10 radar_changed
    shot=$(grab "t_$i")
    if [ "$(brightened_hue "$previous" "$shot")" = purple ]; then
      eye_name=$(region_signature "$shot" 668 168 130 26)
      break
    fi
    previous="$shot"
  done
  echo "'t' finds the evil eye on the radar: ${eye_name:+yes}"
  [ -n "$eye_name" ] || return 1

  # Turn toward the blip until it sits in the radar's middle, in front.
  for round in $(seq 1 25); do
    read -r bx by area < <(radar_blip "$(grab radar)" EYE)
    echo "radar blip at $bx $by, area $area"
    [ -z "$bx" ] && break
    if [ "${bx#-}" -le 2 ] && [ "${by#-}" -le 2 ]; then
      # In the middle: on the far side of the globe (small) it is ahead,
      # on the near side (large) behind.
      [ "$area" -lt 900 ] && break
      turn_by 1800 0
    else
      dx=$((bx * 7)) dy=$((by * 7))
      [ "$dx" -gt 400 ] && dx=400; [ "$dx" -lt -400 ] && dx=-400
      [ "$dy" -gt 400 ] && dy=400; [ "$dy" -lt -400 ] && dy=-400
      turn_by "$dx" "$dy"
    fi
    settle
  done
  # Now the eye is in view near the middle. Turn each coloured spot there
  # into the crosshair, nearest first, until the right button's pick names
  # an evil eye. TX, TY: the turns made since, in pointer pixels; a spot
  # that many screen pixels off the middle is 0.79 times as many away.
  TX=0 TY=0
  turn_to() { turn_by $(($1 - TX)) $(($2 - TY)); TX=$1 TY=$2; settle; }
  towards() { echo $(( ($1 * 79 + ($1 > 0 ? 50 : -50)) / 100 )); }
  screenshot aimed_by_radar > /dev/null
  # The spot nearest the middle, into it.
  centre_spot() {
    local round sx sy sa
    for round in $(seq 1 8); do
      read -r sx sy sa < <(spots "$(grab view)" | head -1)
      echo "  nearest spot at $sx $sy, area $sa"
      [ -z "$sx" ] && return
      [ "${sx#-}" -le 1 ] && [ "${sy#-}" -le 1 ] && return
      turn_to $((TX + $(towards "$sx"))) $((TY + $(towards "$sy")))
    done
  }
  mapfile -t candidates < <(spots "$(grab view)" | head -5)
  on_target=""
  for candidate in "${candidates[@]}"; do
    read -r cx cy ca <<< "$candidate"
    echo "candidate at $cx $cy, area $ca"
    turn_to "$(towards "$cx")" "$(towards "$cy")"
    centre_spot
    xdotool mousedown 3
    sleep 1
    xdotool mouseup 3
    PX=300 PY=300   # held buttons bring the pointer back to the middle
    sleep 0.3
    if [ "$(region_signature "$(grab picked)" 668 168 130 26)" = "$eye_name" ]; then
      on_target=yes
      break
    fi
  done
  echo "the right button picks the evil eye in the crosshair: ${on_target:-no}"
  [ -n "$on_target" ] || return 1

  # The tractor beam pulls it in, straight along the line of sight, in
  # short pulls until it looks big: some 60 units away.
  press 2
  for pull in $(seq 1 100); do
    read -r sx sy sa < <(spots "$(grab pulled)" | head -1)
    echo "pulled: spot at $sx $sy, area $sa"
    [ "${sa:-0}" -ge 1200 ] && break
    xdotool mousedown 1
    sleep 0.1
    xdotool mouseup 1
    PX=300 PY=300
    sleep 0.1
  done
  echo "the tractor beam brings the eye close: area ${sa:-0}"
  [ "${sa:-0}" -ge 1200 ] || return 1
  # Its middle into the crosshair: the bolts pass a unit below it.
  centre_spot
  screenshot eye_close > /dev/null

  # A few bolts of the particle beam, then the world goes on.
  press 1
  xdotool mousedown 1
  sleep 1.2
  xdotool mouseup 1
  press space
  return 0
}

if [ "$SHOOTER" = EYE ]; then
  hunted=""
  for attempt in 1 2 3 4; do
    if hunt_eye; then hunted=yes; break; fi
    press space
    wait_for_ticks 300
    shot=$(fresh_frame "$shot")
    # A conic may have come meanwhile, or the hull already dropped.
    [ "$(blips "$shot" CONIC)" -gt 0 ] && break
    [ "$(blips "$shot" EYE)" -gt 0 ] || wait_for_shooter
  done
  echo "eye hunted: ${hunted:-no} in $attempt attempts"
fi

# --- The alien fires; the hull gauge drops by a tenth per shot ----------
before=$(hull_width "$(screenshot before_fire)")
hull_lower() { greater "$before" "$(awk -v w="$(hull_width "$(screenshot hit)")" 'BEGIN { print w + 0.05 }')"; }
check "an alien shot lowers the hull gauge" poll_until 90 hull_lower
after=$(hull_width "$E2E_DIR/hit.xwd")
check "by about a tenth per shot ($before -> $after)" \
  awk -v a="$before" -v b="$after" 'BEGIN { d = a - b; n = int(d / 0.1 + 0.5); exit !(n >= 1 && (d - n * 0.1) ^ 2 < 0.03 ^ 2) }'

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
