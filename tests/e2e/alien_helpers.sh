# Helpers for the aliens' end-to-end tests, sourced after lib.sh: waiting on
# a condition, the radar's blips by colour, and the hull gauge.

# The game's standard error goes with its standard output when a test fails.
aliens_cleanup() {
  if [ "$E2E_FAILED" -ne 0 ] && [ -s "$E2E_DIR/stderr.log" ]; then
    echo "--- game standard error (last 20 lines) ---"
    tail -n 20 "$E2E_DIR/stderr.log"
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

# Blips by colour: the spiky alien yellow, the spam bot red, an evil eye
# purple, a conic pink and a hatched egg green. A blip lying on top of
# another blends with it, so each is told by a range around its colour.
declare -A BLIP_COLOUR=(
  [SPIKY]='r>0.6 && g>0.6 && b<0.3'
  [SPAMBOT]='r>0.6 && g<0.25 && b<0.25'
  [EYE]='r>0.4 && b>0.55 && g<0.25'
  [CONIC]='r>0.6 && g>0.25 && g<0.55 && b>0.25 && b<0.55'
  [EGG]='r<0.2 && g>0.45 && g<0.85 && b>0.08 && b<0.3'
)

# blips PNG KIND: how many separate blips of that kind the radar shows. The
# scope's lines may cut a blip; a small dilation joins the pieces again.
blips() {
  convert "$1" -crop "${RADAR_W}x${RADAR_H}+$((RADAR_X + E2E_ORIGIN))+$((RADAR_Y + E2E_ORIGIN))" +repage \
    -alpha off -fx "(${BLIP_COLOUR[$2]}) ? 1 : 0" -morphology Dilate Square:2 \
    -define connected-components:verbose=true -define connected-components:area-threshold=10 \
    -connected-components 8 null: 2>/dev/null | grep -c 'srgb(255,255,255)\|gray(255)'
}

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
           else if (b == 1 && r > 0.5 && g < 0.3) print "purple"
           else if (r == 1 && g > 0.3 && g < 0.7 && b > 0.3 && b < 0.7) print "pink"
           else if (g == 1 && r < 0.3 && b < 0.5) print "green"
           else print "mixed" }'
}

# hull_width PNG: the lit share (0..1) of the hull gauge's bar.
hull_width() {
  convert "$1" -crop "98x3+$((671 + E2E_ORIGIN))+$((57 + E2E_ORIGIN))" +repage \
    -colorspace Gray -threshold 20% -format "%[fx:mean]" info:
}

# set_delay_zero: '+' five times takes the game delay from 25 to 0 ms.
set_delay_zero() {
  pointer_to 300 300
  local i
  for i in 1 2 3 4 5; do xdotool key plus; done
}
