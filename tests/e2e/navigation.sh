# Finding things in the view and on the radar and turning the ship onto
# them, for the end-to-end tests that fly somewhere. Sourced after lib.sh.

FOCAL=724.26    # main view pixels per unit of tangent (45 degrees over 600 pixels)
PX=300 PY=300   # where the pointer is, in window pixels

# pixels PNG X Y W H: "x y r g b" for each pixel of a window region.
pixels() {
  convert "$1" -crop "$4x$5+$(($2 + E2E_ORIGIN))+$(($3 + E2E_ORIGIN))" +repage -depth 8 txt:- |
    awk -F'[,: ()]+' 'NR > 1 { print $1, $2, $3, $4, $5 }'
}

# radar_blip PNG: the selected blip, drawn opaque (pure white for a fuel
# pod): its area and its centre relative to the radar's centre (y down), or
# 0 0 0.
radar_blip() {
  local x y area
  read -r x y area < <(largest_blip "$1" SELECTED_POD)
  echo "${area:-0} ${x:-0} ${y:-0}"
}

# A fuel pod in the middle of the view (where the radar sends the ship): its
# rings' magenta and cyan round its green nucleus. Prints the count of its
# coloured pixels and their centre relative to the middle of the view, or
# 0 0 0. The pod is the crowd of coloured pixels round the one with most
# neighbours; a star or a far object elsewhere does not pull its centre.
pod_in_view() {
  pixels "$1" 190 190 220 220 |
    awk '{ r = $3; g = $4; b = $5
           if (r < 40 && g > 200 && b < 40) next                     # the crosshair
           mg = r > 100 && g < 70 && b > 70
           cy = r < 70 && g > 100 && b > 100 && (g - b) ^ 2 < 1600
           hi = r; if (g > hi) hi = g; if (b > hi) hi = b
           lo = r; if (g < lo) lo = g; if (b < lo) lo = b
           if (mg || cy || (hi > 90 && hi - lo > 60)) { k++; X[k] = $1 + 190; Y[k] = $2 + 190; M[k] = mg; C[k] = cy } }
         END {
           step = int(k / 300) + 1; best = 0
           for (i = 1; i <= k; i += step) {
             near = 0
             for (j = 1; j <= k; j += step) if ((X[i] - X[j]) ^ 2 + (Y[i] - Y[j]) ^ 2 < 900) near++
             if (near > best) { best = near; at = i }
           }
           for (j = 1; j <= k; j++) if (best && (X[at] - X[j]) ^ 2 + (Y[at] - Y[j]) ^ 2 < 900) {
             n++; sx += X[j]; sy += Y[j]; m += M[j]; c += C[j] }
           if (n >= 12 && m >= 2 && c >= 2) printf "%d %.1f %.1f\n", n, sx / n - 300, sy / n - 300
           else print 0, 0, 0 }'
}

# pointer_path DELTA FROM LOW HIGH: the pointer positions, one a line, that
# carry it DELTA pixels along one axis from FROM; the game turns the ship by
# each move and warps the pointer back to 300 once it is past LOW or HIGH.
pointer_path() {
  local left=$1 pos=$2 step
  while [ "$left" -ne 0 ]; do
    step=$left
    if [ $((pos + step)) -ge "$4" ]; then step=$(($4 + 5 - pos)); [ "$step" -gt "$left" ] && step=$left; fi
    if [ $((pos + step)) -le "$3" ]; then step=$(($3 - 5 - pos)); [ "$step" -lt "$left" ] && step=$left; fi
    pos=$((pos + step)); left=$((left - step))
    echo "$pos"
    if [ "$pos" -ge "$4" ] || [ "$pos" -le "$3" ]; then pos=300; fi
  done
}

# pointer_at AXIS WINDOW_PIXEL: the pointer is there on that axis (X or Y).
pointer_at() {
  local X Y
  eval "$(xdotool getmouselocation --shell)"
  [ "$(( ${!1} - E2E_ORIGIN ))" = "$2" ]
}

# turn_pointer DX DY: moves the pointer DX pixels right and DY down in all
# (0.1 degree of turn a pixel), through the game's warps back to the middle
# as needed. After each move a few ticks pass, so the game has taken the
# motion before the next one. After a move past the edge the pointer is
# lifted, as a hand lifts a mouse: out of the window and back in the middle,
# which turns nothing. In play the game has warped it there anyway; paused,
# in a window, the pointer is free and stays at the edge. The next move
# starts from the middle once the pointer is there (a move from the edge
# instead would turn the ship back). PX, PY: where it is.
lift_pointer() {
  xdotool mousemove $((900 + E2E_ORIGIN)) $((300 + E2E_ORIGIN)); ticks_pass 2
  xdotool mousemove $((300 + E2E_ORIGIN)) $((300 + E2E_ORIGIN)); ticks_pass 2
}
turn_pointer() {
  local x y
  for x in $(pointer_path "$1" "$PX" 75 525); do
    xdotool mousemove $((x + E2E_ORIGIN)) $((PY + E2E_ORIGIN)); ticks_pass 3
    PX=$x
    if [ "$x" -ge 525 ] || [ "$x" -le 75 ]; then
      lift_pointer; PX=300 PY=300; wait_until "$E2E_LIMIT" pointer_at X 300
    fi
  done
  for y in $(pointer_path "$2" "$PY" 100 500); do
    xdotool mousemove $((PX + E2E_ORIGIN)) $((y + E2E_ORIGIN)); ticks_pass 3
    PY=$y
    if [ "$y" -ge 500 ] || [ "$y" -le 100 ]; then
      lift_pointer; PX=300 PY=300; wait_until "$E2E_LIMIT" pointer_at Y 300
    fi
  done
}

# turn DEGREES_RIGHT DEGREES_UP: turns the ship by the pointer.
turn() {
  turn_pointer "$(awk -v a="$1" 'BEGIN { printf "%d", a * 10 }')" "$(awk -v a="$2" 'BEGIN { printf "%d", -a * 10 }')"
}

# turn_to_view DX DY: turns the ship onto what lies DX, DY pixels from the
# middle of the main view.
turn_to_view() {
  turn "$(awk -v x="$1" -v f=$FOCAL 'BEGIN { print atan2(x, f) * 57.29578 }')" \
       "$(awk -v y="$2" -v f=$FOCAL 'BEGIN { print -atan2(y, f) * 57.29578 }')"
}

ticks_pass() { wait_for_ticks $1; }
set_speed() { xdotool key --delay 5 $(printf 's %.0s' $(seq 1 26)); [ "$1" -gt 0 ] && xdotool key --delay 5 $(printf 'w %.0s' $(seq 1 "$1")); }

# reach_fuel_pod PIXELS HOPS [OFFSET]: with a fuel pod selected on the
# radar, hops there (turning by the radar while the pod is out of sight, then
# by the view) until the pod lies within OFFSET pixels (default 4) of dead
# ahead and covers PIXELS pixels; false when HOPS hops were not enough.
reach_fuel_pod() {
  local hop shot n dx dy bx by off2=$(( ${3:-4} * ${3:-4} ))
  for hop in $(seq 1 "$2"); do
    ticks_pass 12
    shot=$(screenshot "hop_$hop")
    read -r n dx dy <<<"$(pod_in_view "$shot")"
    if [ "$n" -gt 0 ]; then
      echo "hop $hop: pod of $n pixels at $dx $dy"
      if awk -v x="$dx" -v y="$dy" -v o="$off2" 'BEGIN { exit !(x * x + y * y > o) }'; then
        turn_to_view "$dx" "$dy"
      elif [ "$n" -ge "$1" ]; then
        return 0
      else
        set_speed 20; ticks_pass 20; set_speed 0   # 20 units nearer
      fi
      continue
    fi
    read -r n bx by <<<"$(radar_blip "$shot")"
    echo "hop $hop: blip of $n pixels at $bx $by"
    # Neither in sight nor on the radar: the blip is under a caption at the
    # globe's rim. A turn moves it out from there.
    if [ "$n" -eq 0 ]; then turn 35 25; continue; fi
    # A blip on the near side of the globe is behind the ship: turn round.
    # On the far side its offset is about a degree a pixel from dead ahead.
    if [ "$n" -ge "$RADAR_NEAR_SIDE" ]; then
      turn "$(awk -v x="$bx" 'BEGIN { print (x >= 0 ? 60 : -60) }')" 0
    elif awk -v x="$bx" -v y="$by" 'BEGIN { exit !(x * x + y * y > 36) }'; then
      turn "$(awk -v x="$bx" 'BEGIN { print x * 0.9 }')" "$(awk -v y="$by" 'BEGIN { print -y * 0.9 }')"
    else
      set_speed 50; ticks_pass 20; set_speed 0      # 50 units on
    fi
  done
  return 1
}
