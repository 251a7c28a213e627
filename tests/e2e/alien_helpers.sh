# Helpers for the aliens' end-to-end tests, sourced after lib.sh: waiting on
# a condition, the radar's blips by colour, the hull gauge and the delay.

# A failed test keeps the quick screenshots (PPM) too, as PNG with the
# others.
aliens_cleanup() {
  if [ "$E2E_FAILED" -ne 0 ]; then
    local f
    for f in "$E2E_DIR"/*.ppm; do [ -e "$f" ] && convert "$f" "${f%.ppm}.png"; done
  fi
  cleanup
}
trap aliens_cleanup EXIT

# poll_until SECONDS COMMAND...: runs COMMAND every half second until it
# succeeds (true) or the time is up or the game has ended (false).
poll_until() {
  local limit="$1" end
  shift
  end=$((SECONDS + limit))
  while :; do
    "$@" && return 0
    [ "$SECONDS" -ge "$end" ] && return 1
    kill -0 "$E2E_PID" 2>/dev/null || return 1
    sleep 0.5
  done
}

# The radar globe between its two captions, in window pixels.
RADAR_X=600 RADAR_Y=420 RADAR_W=200 RADAR_H=160

# grab NAME: the whole screen as $E2E_DIR/NAME.ppm, quicker to take and to
# read than a PNG; prints the file name.
grab() {
  xwd -root -silent | convert xwd:- "$E2E_DIR/$1.ppm"
  echo "$E2E_DIR/$1.ppm"
}

# Blips by colour: the spiky alien yellow, the spam bot red, an evil eye
# purple, a conic pink and a hatched egg green. A blip lying on top of
# another blends with it, so each is told by ranges of its red, green and
# blue (percent): "low high" for each.
declare -A BLIP_COLOUR=(
  [SPIKY]='60 100 60 100 0 30'
  [SPAMBOT]='60 100 0 25 0 25'
  [EYE]='40 100 0 25 55 100'
  [CONIC]='60 100 25 55 25 55'
  [EGG]='0 20 45 85 8 30'
)

# colour_mask LOW_R HIGH_R LOW_G HIGH_G LOW_B HIGH_B: convert arguments that
# turn the current image white where every channel lies in its range.
colour_mask() {
  local args=() channel lo hi
  for channel in R G B; do
    lo=$1 hi=$2
    shift 2
    [ "$lo" -gt 0 ] && args+=(\( -clone 0 -channel "$channel" -separate +channel -threshold "$lo%" \))
    [ "$hi" -lt 100 ] && args+=(\( -clone 0 -channel "$channel" -separate +channel -threshold "$hi%" -negate \))
  done
  printf '%s\n' "${args[@]}" -delete 0 -evaluate-sequence min
}

# blip_patches PNG KIND: the blips of that kind on the radar, one line each:
# "x y area", x and y in pixels from the middle of the radar. The scope's
# lines may cut a blip; a small dilation joins the pieces again.
blip_patches() {
  local mask
  mapfile -t mask < <(colour_mask ${BLIP_COLOUR[$2]})
  convert "$1" -crop "${RADAR_W}x${RADAR_H}+$((RADAR_X + E2E_ORIGIN))+$((RADAR_Y + E2E_ORIGIN))" +repage \
    -alpha off "${mask[@]}" -morphology Dilate Square:2 \
    -define connected-components:verbose=true -define connected-components:area-threshold=10 \
    -connected-components 8 null: 2>/dev/null |
    awk -v cx=$((700 - RADAR_X)) -v cy=$((500 - RADAR_Y)) '$5 ~ /srgb\(255,255,255\)|graya?\(255/ {
      split($3, c, ","); printf "%d %d %d\n", c[1] - cx, c[2] - cy, $4 }'
}

# blips PNG KIND: how many separate blips of that kind the radar shows.
blips() { blip_patches "$1" "$2" | wc -l; }

# brightened_hue BEFORE AFTER: the hue of what the radar shows brighter in
# AFTER than in BEFORE (a newly selected blip): cyan, grey, yellow, red,
# purple, pink, green or none. Blips lying on top of each other blend, but
# the brightening keeps the selected blip's hue.
brightened_hue() {
  local crop="${RADAR_W}x${RADAR_H}+$((RADAR_X + E2E_ORIGIN))+$((RADAR_Y + E2E_ORIGIN))"
  convert \( "$2" -crop "$crop" +repage \) \( "$1" -crop "$crop" +repage \) -compose minus_src -composite \
    -format "%[fx:mean.r] %[fx:mean.g] %[fx:mean.b]" info: |
    awk '{ r = $1; g = $2; b = $3; m = r; if (g > m) m = g; if (b > m) m = b
           if (m < 0.00005) { print "none"; exit }
           r /= m; g /= m; b /= m
           if (r > 0.7 && g > 0.7 && b > 0.7) print "grey"
           else if (r > 0.6 && g > 0.6 && b < 0.3) print "yellow"
           else if (r == 1 && g < 0.3 && b < 0.3) print "red"
           else if (b == 1 && g > 0.5 && r < 0.3) print "cyan"
           else if (b == 1 && r > 0.5 && g < 0.35) print "purple"
           else if (r == 1 && g > 0.3 && g < 0.7 && b > 0.3 && b < 0.7) print "pink"
           else if (g == 1 && r < 0.3 && b < 0.5) print "green"
           else print "mixed" }'
}

# hull_width PNG: the lit share (0..1) of the hull gauge's bar.
hull_width() {
  convert "$1" -crop "98x3+$((671 + E2E_ORIGIN))+$((57 + E2E_ORIGIN))" +repage \
    -colorspace Gray -threshold 20% -format "%[fx:mean]" info:
}

# set_delay MS: '+' lowers the game delay from its 25 ms by 5 ms a press.
# At 5 ms the game ticks 200 times a second; at 0 as fast as it can.
set_delay() {
  pointer_to 300 300
  local i
  for i in $(seq 1 $(((25 - $1) / 5))); do xdotool key plus; done
}

# fresh_frame PREVIOUS: waits until the screen differs from the screenshot
# PREVIOUS; prints the new screenshot's name, and fails when nothing changed
# for 15 s.
fresh_frame() {
  local before shot status
  before=$(region_signature "$1" 0 0 800 600)
  differs() { shot=$(grab fresh); [ "$(region_signature "$shot" 0 0 800 600)" != "$before" ]; }
  poll_until 15 differs
  status=$?
  echo "$shot"
  return $status
}
