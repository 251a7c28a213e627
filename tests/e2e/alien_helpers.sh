# Helpers for the aliens' end-to-end tests, sourced after lib.sh (which
# finds the blips by colour): which blip 't' lit.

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
