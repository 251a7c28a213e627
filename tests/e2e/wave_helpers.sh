# The game's mix as OpenAL Soft's wave writer records it, for the tests
# that listen (source after lib.sh). The recording grows in real time, so
# the part that belongs to an action is the part written between two looks
# at its size.
rec="$E2E_DIR/mix.wav"
printf '[wave]\nfile = %s\n' "$rec" >"$E2E_DIR/alsoft.conf"
export ALSOFT_DRIVERS=wave ALSOFT_CONF="$E2E_DIR/alsoft.conf"
FRAME_BYTES=8   # two channels of 32-bit floats
RATE=44100

recorded() { stat -c %s "$rec" 2>/dev/null || echo 0; }
# The first sample's byte: just after the "data" chunk's header.
data_start() { echo $(( $(grep -obUa -m1 data "$rec" | head -n1 | cut -d: -f1) + 8 )); }
# grown FROM SECONDS: the recording holds SECONDS more than at size FROM.
grown() { [ "$(recorded)" -ge $(( $1 + $2 * RATE * FRAME_BYTES )) ]; }
# wait_for_sound SECONDS: until SECONDS more are recorded (generous limit).
wait_for_sound() { local from; from=$(recorded); wait_until $(( $1 * 4 + 20 )) grown "$from" "$1"; }
# measure WHAT FROM TO: sox's "Maximum amplitude" (loudest) or "RMS amplitude"
# (rms) of what was recorded between two sizes, or "none" when less than a
# third of a second was recorded meanwhile (a recording that stopped growing
# proves no silence).
measure() {
  local start from to
  start=$(data_start)
  from=$(( $2 < start ? start : start + ($2 - start) / FRAME_BYTES * FRAME_BYTES ))
  to=$(( start + ($3 - start) / FRAME_BYTES * FRAME_BYTES ))
  [ $(( to - from )) -ge $(( RATE * FRAME_BYTES / 3 )) ] || { echo none; return; }
  tail -c +$(( from + 1 )) "$rec" | head -c $(( to - from )) |
    sox -V1 -t raw -r $RATE -e floating-point -b 32 -c 2 - -n stat 2>&1 |
    awk -v what="$1" '/^Maximum amplitude/ { max = $3 } /^Minimum amplitude/ { min = -$3 }
                      /^RMS +amplitude/ { rms = $3 }
                      END { if (what == "rms") print rms + 0; else print (max > min ? max : min) + 0 }'
}
loudest() { measure loudest "$1" "$2"; }
rms() { measure rms "$1" "$2"; }
# listen WHAT SECONDS: measures the next SECONDS of the recording.
listen() { local from; from=$(recorded); wait_for_sound "$2" >/dev/null; measure "$1" "$from" "$(recorded)"; }
