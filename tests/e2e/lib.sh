# Helpers for the end-to-end tests: each test runs the real game from a fresh
# copy of the build output on its own X server (tests/with-xvfb.sh --own),
# drives it with xdotool and reads its standard output and screenshots.
# Usage in a test:  source lib.sh "$1"; start_game; ...; finish

set -u
E2E_BUILD="$(cd "${1:?build directory}" && pwd)"
E2E_DIR="$(mktemp -d /tmp/quox-e2e.XXXXXX)"
E2E_LOG="$E2E_DIR/stdout.log"
E2E_PID=""
E2E_FAILED=0
E2E_PASSED=0
# The window's client area starts at screen (-1,-1) without a window manager.
E2E_ORIGIN=-1

cleanup() {
  if [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; then
    kill "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
  fi
  if [ "$E2E_FAILED" -ne 0 ]; then
    echo "--- game output (last 40 lines) ---"
    tail -n 40 "$E2E_LOG" 2>/dev/null
    local keep=/tmp/quox-e2e-failed-$(basename "$0" .sh)
    rm -rf "$keep"; mkdir -p "$keep"; cp "$E2E_DIR"/*.png "$E2E_LOG" "$keep"/ 2>/dev/null
    echo "screenshots kept in $keep"
  fi
  rm -rf "$E2E_DIR"
}
trap cleanup EXIT

pass() { E2E_PASSED=$((E2E_PASSED + 1)); echo "ok: $*"; }
fail() { E2E_FAILED=$((E2E_FAILED + 1)); echo "FAIL: $*"; }
check() { # check "description" command...
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# Copies the game and its pictures into a private folder; an optional
# function name is run there before the start (to remove a picture, say).
start_game() {
  mkdir -p "$E2E_DIR/game"
  cp "$E2E_BUILD/quox" "$E2E_DIR/game/"
  cp -r "$E2E_BUILD/ppm" "$E2E_BUILD/instrux" "$E2E_DIR/game/"
  # Voxel-map caches a game left in the build folder spare the scans.
  cp "$E2E_BUILD"/*.voxels "$E2E_DIR/game/" 2>/dev/null
  if [ $# -gt 0 ]; then (cd "$E2E_DIR/game" && "$@"); fi
  (cd "$E2E_DIR/game" && exec ./quox >"$E2E_LOG" 2>"$E2E_DIR/stderr.log") &
  E2E_PID=$!
  wait_for_window
}

wait_for_window() {
  local i
  for i in $(seq 1 300); do  # 30 s: a busy machine starts it slowly
    if xdotool search --name '^Quox$' >/dev/null 2>&1; then
      sleep 0.3
      return 0
    fi
    sleep 0.1
  done
  fail "the Quox window did not appear"
  exit 1
}

# wait_for_line REGEX [seconds]: waits until standard output has a matching line.
wait_for_line() {
  local pattern="$1" limit="${2:-20}" i
  for i in $(seq 1 $((limit * 10))); do
    grep -Eq -- "$pattern" "$E2E_LOG" 2>/dev/null && return 0
    kill -0 "$E2E_PID" 2>/dev/null || { grep -Eq -- "$pattern" "$E2E_LOG" 2>/dev/null; return; }
    sleep 0.1
  done
  return 1
}

count_lines() { grep -Ec -- "$1" "$E2E_LOG" 2>/dev/null || true; }

# Pointer over the window, given in window pixels (y from the top).
pointer_to() { xdotool mousemove $(( $1 + E2E_ORIGIN )) $(( $2 + E2E_ORIGIN )); }

# Keys go to the focused window; the pointer must be over it.
press() {
  pointer_to 300 300
  xdotool key "$@"
  sleep 0.4
}

# screenshot NAME: the whole screen as $E2E_DIR/NAME.png
screenshot() {
  xwd -root -silent | convert xwd:- "png:$E2E_DIR/$1.png"
  echo "$E2E_DIR/$1.png"
}

# region_mean PNG X Y W H: mean brightness 0..1 of a window region.
region_mean() {
  convert "$1" -crop "$4x$5+$(( $2 + E2E_ORIGIN < 0 ? 0 : $2 + E2E_ORIGIN ))+$(( $3 + E2E_ORIGIN < 0 ? 0 : $3 + E2E_ORIGIN ))" +repage \
    -colorspace Gray -format "%[fx:mean]" info:
}

# region_signature PNG X Y W H: a hash of the region's pixels.
region_signature() {
  convert "$1" -crop "$4x$5+$(( $2 + E2E_ORIGIN < 0 ? 0 : $2 + E2E_ORIGIN ))+$(( $3 + E2E_ORIGIN < 0 ? 0 : $3 + E2E_ORIGIN ))" +repage \
    -format "%#" info:
}

# greater A B: true when the real number A > B.
greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# wait_exit [seconds]: waits for the game to end; prints its exit code.
wait_exit() {
  local limit="${1:-10}" i
  for i in $(seq 1 $((limit * 10))); do
    if ! kill -0 "$E2E_PID" 2>/dev/null; then
      wait "$E2E_PID"; local rc=$?
      E2E_PID=""
      echo "$rc"
      return 0
    fi
    sleep 0.1
  done
  echo "running"
}

finish() {
  echo "$E2E_PASSED passed, $E2E_FAILED failed"
  [ "$E2E_FAILED" -eq 0 ]
  exit $?
}

# colour_fraction PNG X Y W H COLOUR [FUZZ]: share 0..1 of the region's pixels
# within FUZZ (default 20%) of COLOUR.
colour_fraction() {
  convert "$1" -crop "$4x$5+$(( $2 + E2E_ORIGIN < 0 ? 0 : $2 + E2E_ORIGIN ))+$(( $3 + E2E_ORIGIN < 0 ? 0 : $3 + E2E_ORIGIN ))" +repage \
    -alpha off -fuzz "${7:-20%}" -fill black +opaque "$6" -fill white -opaque "$6" \
    -colorspace Gray -format "%[fx:mean]" info:
}

# colour_count PNG X Y W H: number of distinct colours in the region.
colour_count() {
  convert "$1" -crop "$4x$5+$(( $2 + E2E_ORIGIN < 0 ? 0 : $2 + E2E_ORIGIN ))+$(( $3 + E2E_ORIGIN < 0 ? 0 : $3 + E2E_ORIGIN ))" +repage \
    -format "%k" info:
}

# start_universe KEY: starts a game with 'e' or 'j' and waits for its first tick.
start_universe() {
  press "$1"
  wait_for_line '^[0-9]+ textures loaded\.$' 90 && wait_for_line '^tick$' 30
}

# ticks_during SECONDS: how many "tick" lines the game prints in that time.
ticks_during() {
  local before after
  before=$(count_lines '^tick$')
  sleep "$1"
  after=$(count_lines '^tick$')
  echo $((after - before))
}

# region_changed A B X Y W H: how many pixels of a region differ between two
# screenshots.
region_changed() {
  local a="$E2E_DIR/crop_a.png" b="$E2E_DIR/crop_b.png" n
  convert "$1" -crop "$5x$6+$(( $3 + E2E_ORIGIN < 0 ? 0 : $3 + E2E_ORIGIN ))+$(( $4 + E2E_ORIGIN < 0 ? 0 : $4 + E2E_ORIGIN ))" +repage "$a"
  convert "$2" -crop "$5x$6+$(( $3 + E2E_ORIGIN < 0 ? 0 : $3 + E2E_ORIGIN ))+$(( $4 + E2E_ORIGIN < 0 ? 0 : $4 + E2E_ORIGIN ))" +repage "$b"
  n=$(compare -metric AE -fuzz 10% "$a" "$b" null: 2>&1)
  echo "${n%%.*}"
}

# wait_for_ticks N [seconds]: waits until the game has printed N tick lines.
wait_for_ticks() {
  local limit="${2:-30}" i
  for i in $(seq 1 $((limit * 10))); do
    [ "$(count_lines '^tick$')" -ge "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# until_rises NAME MEASURE BEFORE BY [seconds]: takes screenshot NAME until the
# function MEASURE of it exceeds BEFORE + BY; prints the last screenshot's
# path, and fails when the time runs out first.
until_rises() {
  local limit="${5:-30}" shot="" i
  for i in $(seq 1 $((limit * 4))); do
    shot=$(screenshot "$1")
    if greater "$("$2" "$shot")" "$(awk -v a="$3" -v b="$4" 'BEGIN { print a + b }')"; then
      echo "$shot"; return 0
    fi
    sleep 0.25
  done
  echo "$shot"
  return 1
}
