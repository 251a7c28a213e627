#!/usr/bin/env bash
# An alien shot wears the hull down. The test plays as a player would: at
# game delay 5 it waits for an egg to hatch an evil eye; it pauses the game,
# turns the ship toward the eye's blip on the radar, finds the eye in the
# main view and checks with the right button that the panel names it, pulls
# it closer with the tractor beam and launches a photon torpedo at it. Hit,
# the eye hunts the ship, keeps its distance and fires: the hull gauge drops
# by a tenth per shot.
#
# Seed 24: an evil eye hatches some 140 units from the ship after about 520
# ticks, and the eggs bring no conic (which would come for the ship by
# itself) for the first few thousand. Left alone the universe steps the same
# way on every run, and while paused it does not step at all, so the hunt
# finds the same eye in the same place every time.
E2E_SEED=24
source "$(dirname "$0")/lib.sh" "$1"
source "$(dirname "$0")/alien_helpers.sh"
source "$(dirname "$0")/navigation.sh"
export QUOX_CENSUS=1

start_game
wait_for_line '^bitmap ppm/gameover\.ppm'
check "the Earth game starts" start_universe e
hull_full() { greater "$(hull_width "$1")" 0.95; }
check "the hull gauge shows a full hull" wait_for_frame start "$E2E_LIMIT" hull_full

# --- Wait for an evil eye to hatch --------------------------------------
# At game delay 5 the universe lives 200 ticks a second. The radar is
# looked at all the while; should a conic come instead, the test goes on
# with it, as it comes for the ship and fires.
SHOOTER=""
shooter_on_radar() {
  shot=$(screenshot waiting)
  if [ "$(blips "$shot" CONIC)" -gt 0 ]; then SHOOTER=CONIC; return 0; fi
  if [ "$(blips "$shot" EYE)" -gt 0 ]; then SHOOTER=EYE; return 0; fi
  return 1
}
wait_for_shooter() { SHOOTER=""; wait_until $((2 * E2E_LIMIT)) shooter_on_radar; }
pointer_to 300 300
check "the delay goes down to 5 ms" set_delay 5
check "an evil eye hatches" wait_for_shooter
echo "hatched: $SHOOTER after $(count_lines '^tick$') ticks"

# --- Turning ------------------------------------------------------------
# turn_by DX DY: the pointer turns the ship DX, DY pixels' worth (0.1 degree
# a pixel); the turn shows in the view, and it is over when the paused world
# has held still. E2E_SHOT is then a frame of the still view.
turn_by() {
  local before
  before=$(view_signature "$(screenshot before_turn)")
  turn_pointer "$1" "$2"
  wait_for_frame turned "$E2E_LIMIT" view_differs "$before" || echo "   the view did not turn"
  hold_still
}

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

# The radar; on the panel the target's readout (its name, range and hull)
# and its name alone, the fuel gauge and the score. PNG SIGNATURE: named,
# fuel_spent, scored.
readout_of() { region_signature "$1" 640 160 160 100; }
name_of() { region_signature "$1" 668 168 130 26; }
named() { [ "$(name_of "$1")" = "$2" ]; }
fuel_of() { region_signature "$1" 668 20 104 10; }
fuel_spent() { [ "$(fuel_of "$1")" != "$2" ]; }
score_of() { region_signature "$1" 640 305 160 35; }
scored() { [ "$(score_of "$1")" != "$2" ]; }

# next_entry NAME PNG: 't' selects the next entry of the radar; waits for the
# readout or the radar to change from PNG, a screenshot from before (a blip
# under a caption of the scope shows no change). E2E_SHOT, taken as NAME,
# shows it.
entry_changed() { [ "$(readout_of "$1")$(radar_of "$1")" != "$2" ]; }
next_entry() {
  local before; before="$(readout_of "$2")$(radar_of "$2")"
  xdotool key t
  wait_for_frame "$1" "$E2E_LIMIT" entry_changed "$before"
}

# --- Hunting an evil eye ------------------------------------------------
# Paused, the eye stands still while the ship turns toward it. An eye hidden
# behind a planet or too far to see may fail the hunt; then the universe
# lives on a little and the hunt begins again, with whichever eye the radar
# shows best. Keys go without moving the pointer, which would turn the ship.
hunt_eye() {
  pointer_to 300 300
  PX=300 PY=300
  toggle_pause 1   # the world stands still, the ship still turns and fires
  hold_still       # the pointer's move to the middle may have turned the ship
  if ! aim_at_eye; then
    toggle_pause 0
    return 1
  fi
  # One photon torpedo, which homes in on what the pick found: its 500
  # points of damage leave the eye 300 of its 800, so the button is let go
  # as soon as the fuel gauge drops (the next would leave a second later).
  xdotool key 3
  settle
  local before fuel score
  before=$(screenshot before_launch)
  fuel=$(fuel_of "$before") score=$(score_of "$before")
  xdotool mousedown 1
  wait_for_frame launched "$E2E_LIMIT" fuel_spent "$fuel"
  xdotool mouseup 1
  PX=300 PY=300
  # The world goes on and the torpedo flies, for 500 ticks at most.
  toggle_pause 0
  local mark; mark=$(line_mark)
  struck_or_spent() { frame_holds struck scored "$score" || lines_at_least 500 '^tick$' "$mark"; }
  wait_until "$E2E_LIMIT" struck_or_spent
  scored "$E2E_SHOT" "$score"
  local struck=$?
  echo "the torpedo strikes the eye (the score rises): $([ $struck = 0 ] && echo yes || echo no)"
  return $struck
}

# aim_at_eye: with the game paused, finds an evil eye on the radar and in
# the main view, makes it the target with the right button, pulls it closer
# and leaves it in the crosshair.
aim_at_eye() {
  # The panel's name of an evil eye, taken by walking 't' to its blip.
  eye_name=""
  previous=$(screenshot t_0)
  for i in $(seq 1 40); do
    next_entry "t_$i" "$previous" || break
    shot=$E2E_SHOT
    if [ "$(brightened_hue "$previous" "$shot")" = purple ]; then
      eye_name=$(name_of "$shot")
      break
    fi
    previous="$shot"
  done
  echo "'t' finds the evil eye on the radar: $([ -n "$eye_name" ] && echo yes || echo no)"
  [ -n "$eye_name" ] || return 1

  # Turn toward the blip until it sits in the radar's middle, in front.
  shot=$(screenshot radar)
  for round in $(seq 1 25); do
    read -r bx by area < <(largest_blip "$shot" EYE)
    echo "radar blip at $bx $by, area $area"
    [ -z "$bx" ] && break
    if [ "${bx#-}" -le 2 ] && [ "${by#-}" -le 2 ]; then
      # In the middle: on the far side of the globe (small) it is ahead,
      # on the near side (large) behind.
      [ "$area" -lt "$RADAR_NEAR_SIDE" ] && break
      turn_by 1800 0
    else
      dx=$((bx * 7)) dy=$((by * 7))
      [ "$dx" -gt 400 ] && dx=400; [ "$dx" -lt -400 ] && dx=-400
      [ "$dy" -gt 400 ] && dy=400; [ "$dy" -lt -400 ] && dy=-400
      turn_by "$dx" "$dy"
    fi
    shot=$E2E_SHOT
  done
  # Now the eye is in view near the middle. Turn each coloured spot there
  # into the crosshair, nearest first, until the right button's pick names
  # an evil eye. TX, TY: the turns made since, in pointer pixels; a spot
  # that many screen pixels off the middle is 0.79 times as many away.
  TX=0 TY=0
  turn_to() {
    [ "$1" = "$TX" ] && [ "$2" = "$TY" ] && return
    turn_by $(($1 - TX)) $(($2 - TY)); TX=$1 TY=$2
  }
  towards() { echo $(( ($1 * 79 + ($1 > 0 ? 50 : -50)) / 100 )); }
  screenshot aimed_by_radar > /dev/null
  # The spot nearest the middle, into it.
  centre_spot() {
    local round sx sy sa
    for round in $(seq 1 8); do
      read -r sx sy sa < <(spots "$(screenshot view)" | head -1)
      echo "  nearest spot at $sx $sy, area $sa"
      [ -z "$sx" ] && return
      [ "${sx#-}" -le 1 ] && [ "${sy#-}" -le 1 ] && return
      turn_to $((TX + $(towards "$sx"))) $((TY + $(towards "$sy")))
    done
  }
  # The right button picks what lies under the crosshair a few ticks after
  # it is pressed. Before each pick 't' makes something else the target, so
  # that only the pick can bring back the eye's name.
  picked_or_late() { frame_holds picked named "$eye_name" || lines_at_least 100 '^tick$' "$1"; }
  mapfile -t candidates < <(spots "$(screenshot view)" | head -5)
  on_target=""
  for candidate in "${candidates[@]}"; do
    read -r cx cy ca <<< "$candidate"
    echo "candidate at $cx $cy, area $ca"
    turn_to "$(towards "$cx")" "$(towards "$cy")"
    centre_spot
    shot=$(screenshot retarget)
    for i in $(seq 1 40); do
      named "$shot" "$eye_name" || break
      next_entry "retarget_$i" "$shot" || break
      shot=$E2E_SHOT
    done
    mark=$(line_mark)
    xdotool mousedown 3
    wait_until "$E2E_LIMIT" picked_or_late "$mark"
    xdotool mouseup 3
    PX=300 PY=300   # held buttons bring the pointer back to the middle
    settle
    if named "$(screenshot picked)" "$eye_name"; then
      on_target=yes
      break
    fi
  done
  echo "the right button picks the evil eye in the crosshair: ${on_target:-no}"
  [ -n "$on_target" ] || return 1

  # The tractor beam pulls it in, straight along the line of sight, a step
  # every frame, and lights its halo: in short pulls of 20 ticks until it
  # looks big, some hundred units away.
  xdotool key 2
  settle
  pulled_close() {
    read -r sx sy sa < <(spots "$(screenshot pulled)" | head -1)
    echo "pulled: spot at $sx $sy, area $sa"
    [ "${sa:-0}" -ge 1200 ] && return 0
    xdotool mousedown 1
    wait_for_ticks 20
    xdotool mouseup 1
    PX=300 PY=300
    settle
    return 1
  }
  wait_until "$E2E_LIMIT" pulled_close
  echo "the tractor beam brings the eye close: area ${sa:-0}"
  [ "${sa:-0}" -ge 1200 ] || return 1
  # Its middle into the crosshair, where the next pick looks.
  centre_spot
  screenshot eye_close > /dev/null
}

if [ "$SHOOTER" = EYE ]; then
  hunted=""
  for attempt in 1 2 3 4; do
    if hunt_eye; then hunted=yes; break; fi
    wait_for_ticks 300
    wait_for_frame_change lived "$(region_signature "$shot" 0 0 800 600)" 0 0 800 600
    shot=$E2E_SHOT
    # A conic may have come meanwhile, or the hull already dropped.
    [ "$(blips "$shot" CONIC)" -gt 0 ] && break
    [ "$(blips "$shot" EYE)" -gt 0 ] || { wait_for_shooter && [ "$SHOOTER" = EYE ]; } || break
  done
  echo "eye hunted: ${hunted:-no} in $attempt attempts"
fi

# --- The alien fires; the hull gauge drops by a tenth per shot ----------
# An evil eye fires every 50 ticks, over a second at the game's first delay,
# so that each hit shows in frames of its own. A shot costs a tenth of the
# hull, a collision (an egg or a can in the way) a quarter.
pointer_to "$PX" "$PY"
check "the delay goes back up to 25 ms" set_delay 25 5
previous=$(hull_width "$(screenshot before_fire)")
DROPS=""
shot_seen() { # PNG: the hull dropped since the last frame, by a tenth
  local now drop
  now=$(hull_width "$1")
  drop=$(calc "$previous - $now")
  greater "$drop" 0.05 || return 1
  DROPS="$DROPS $drop" previous=$now
  greater 0.03 "$(calc "sqrt(($drop - 0.1) ^ 2)")"
}
check "an alien shot lowers the hull gauge by a tenth" wait_for_frame hit $((2 * E2E_LIMIT)) shot_seen
echo "   drops seen:${DROPS:- none}"
each_drop_known() { # a shot's tenth, or a collision's quarter
  local drop
  for drop in $DROPS; do
    awk -v d="$drop" 'BEGIN { exit !((d - 0.1) ^ 2 < 0.03 ^ 2 || (d - 0.25) ^ 2 < 0.03 ^ 2) }' || return 1
  done
}
check "every drop is a shot's tenth or a collision's quarter" each_drop_known

press Escape
check "Escape ends the game with code 0" exits_with 0
finish
