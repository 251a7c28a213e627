# Helpers for the end-to-end tests: each test runs the real game from a fresh
# copy of the build output on its own X server (tests/with-xvfb.sh --own),
# drives it with xdotool and reads its standard output and screenshots.
# Usage in a test:  source lib.sh "$1"; start_game; ...; finish
#
# No step sleeps for a fixed time in the hope that something has happened:
# each waits for what it needs (a console line, a changed frame, the window,
# a number of ticks) up to a generous limit, which costs nothing when the
# thing comes quickly and keeps a machine busy with a build beside the suite
# from failing a test.

set -u
E2E_BUILD="$(cd "${1:?build directory}" && pwd)"
E2E_DIR="$(mktemp -d /tmp/quox-e2e.XXXXXX)"
E2E_GAME="$E2E_DIR/game"
E2E_LOG="$E2E_DIR/stdout.log"
E2E_ERR="$E2E_DIR/stderr.log"
E2E_PID=""
E2E_FAILED=0
E2E_PASSED=0
E2E_LIMIT=60     # seconds any wait may take unless told otherwise
E2E_SHOT=""      # the last screenshot a frame wait took
# With E2E_TRACE set, every passed check says when it passed.
E2E_T0=${EPOCHREALTIME/./}
# The window's client area starts at screen (-1,-1) without a window manager.
E2E_ORIGIN=-1
# The games play their sound into OpenAL's null backend unless a test
# chooses another: never the machine's card, and no ALSA probe writing on
# standard error.
export ALSOFT_DRIVERS=null
unset ALSOFT_CONF

# On failure (or with E2E_KEEP set) the screenshots, as PNG, and both logs
# are kept in /tmp/quox-e2e-failed-<test>-<checkout> (or -kept-), the name of
# the checkout keeping apart the runs of several on one machine.
cleanup() {
  # A failed test whose game still runs shows where the game's main thread
  # stands: a game stuck outside its loop explains a key that came to nothing.
  if [ "$E2E_FAILED" -ne 0 ] && game_running && command -v gdb >/dev/null; then
    echo "--- where the game's main thread is ---"
    timeout 60 gdb -p "$E2E_PID" -batch -ex 'bt 30' 2>/dev/null | grep '^#' | head -n 30
  fi
  if game_running; then
    kill "$E2E_PID" 2>/dev/null
    wait "$E2E_PID" 2>/dev/null
  fi
  if [ "$E2E_FAILED" -ne 0 ]; then
    echo "--- game standard output: $(count_lines '^tick$') tick lines, the last 40 other lines ---"
    grep -vx 'tick' "$E2E_LOG" 2>/dev/null | tail -n 40
    echo "--- game standard error (last 40 lines) ---"
    tail -n 40 "$E2E_ERR" 2>/dev/null
    keep_output failed
  elif [ -n "${E2E_KEEP:-}" ]; then
    keep_output kept
  fi
  rm -rf "$E2E_DIR"
}
keep_output() {
  local keep shot
  keep=/tmp/quox-e2e-$1-$(basename "$0" .sh)-$(basename "$(dirname "$E2E_BUILD")")
  rm -rf "$keep"; mkdir -p "$keep"; cp "$E2E_LOG" "$E2E_ERR" "$keep"/ 2>/dev/null
  for shot in "$E2E_DIR"/*.xwd; do
    [ -e "$shot" ] && convert "$shot" "$keep/$(basename "$shot" .xwd).png"
  done
  echo "screenshots and both logs kept in $keep"
}
trap cleanup EXIT

pass() { E2E_PASSED=$((E2E_PASSED + 1)); echo "ok: $*${E2E_TRACE:+ [$(( ($(now_us) - E2E_T0) / 1000 )) ms]}"; }
fail() { E2E_FAILED=$((E2E_FAILED + 1)); echo "FAIL: $*"; }
# check "description" command...: the whole condition goes into the command
# (a function or bash -c '...' for compound ones).
check() {
  local what="$1"; shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

finish() {
  echo "$E2E_PASSED passed, $E2E_FAILED failed"
  [ "$E2E_FAILED" -eq 0 ]
  exit $?
}

# --- waiting ------------------------------------------------------------------

game_running() { [ -n "$E2E_PID" ] && kill -0 "$E2E_PID" 2>/dev/null; }

# Microseconds since the epoch, without starting a process.
now_us() { local t=$EPOCHREALTIME; echo "${t/./}"; }

# wait_until SECONDS COMMAND...: runs COMMAND until it succeeds or SECONDS
# have passed. A game that has ended gets one last look, no more waiting.
# E2E_POLL is the pause between two tries.
E2E_POLL=0.05
wait_until() {
  local end=$(( $(now_us) + $1 * 1000000 )); shift
  while :; do
    "$@" && return 0
    game_running || { "$@"; return; }
    [ "$(now_us)" -lt "$end" ] || return 1
    sleep "$E2E_POLL"
  done
}

# --- the game ---------------------------------------------------------------

# Copies the game, its pictures, sounds and music into a private folder (the game may write
# files into its working directory); an optional function name is run there
# before the start (to remove a picture, say).
start_game() {
  mkdir -p "$E2E_GAME"
  cp "$E2E_BUILD/quox" "$E2E_GAME/"
  cp -r "$E2E_BUILD/ppm" "$E2E_BUILD/instrux" "$E2E_BUILD/sounds" "$E2E_BUILD/music" "$E2E_GAME/"
  # Voxel-map caches a game left in the build folder spare the scans.
  cp "$E2E_BUILD"/*.voxels "$E2E_GAME/" 2>/dev/null
  if [ $# -gt 0 ]; then (cd "$E2E_GAME" && "$@"); fi
  launch_game
  wait_for_window launch_game
}

# Every game a test starts has the universe of E2E_SEED (set it before
# start_game to choose another), so a test finds the same scene on every run
# and a failure can be replayed with `quox --seed`. E2E_GAME_OPTIONS, when
# set, holds the game's command-line options.
E2E_SEED=${E2E_SEED:-1}
launch_game() {
  (cd "$E2E_GAME" && QUOX_SEED="$E2E_SEED" exec ./quox ${E2E_WINDOW:---window -geometry 800x600} ${E2E_GAME_OPTIONS:-} >"$E2E_LOG" 2>"$E2E_ERR") &
  E2E_PID=$!
  E2E_STARTED=$(now_us)
}

# stay_since_start SECONDS: lets SECONDS pass on the wall clock since the
# game started. Only for time a scenario must spend where the game counts no
# ticks (the title pages); everything else waits for what it needs.
stay_since_start() {
  local left=$(( E2E_STARTED + $1 * 1000000 - $(now_us) ))
  [ "$left" -le 0 ] || sleep "$(calc "$left / 1000000")"
}

window_shown() { xdotool search --name '^Quox$' >/dev/null 2>&1; }

# wait_for_window [RELAUNCH]: waits for the game's window. The X server now
# and then turns a new connection away; a game that died of that is started
# again with the function RELAUNCH, when given.
window_or_relaunch() {
  window_shown && return 0
  if [ $# -gt 0 ] && ! game_running && grep -q 'failed to open display' "$E2E_ERR" 2>/dev/null; then
    "$1"
  fi
  return 1
}
wait_for_window() {
  local end=$(( $(now_us) + E2E_LIMIT * 1000000 ))
  while [ "$(now_us)" -lt "$end" ]; do
    window_or_relaunch "$@" && return 0
    sleep "$E2E_POLL"
  done
  fail "the Quox window did not appear"
  exit 1
}

game_ended() { ! game_running; }

# exits_with CODE [SECONDS]: the game ends within SECONDS with exit code CODE.
# Runs in the test's own shell (never in "$(...)"), the only one that can
# collect the code.
exits_with() {
  wait_until "${2:-$E2E_LIMIT}" game_ended || { echo "   the game is still running"; return 1; }
  wait "$E2E_PID"; local rc=$?
  E2E_PID=""
  [ "$rc" = "$1" ] || { echo "   exit code $rc"; return 1; }
}

# --- standard output ----------------------------------------------------------

# line_mark: how many lines the game has printed so far. Pass it to the line
# helpers below so that they look only at the lines printed after it, never at
# one that was already there.
line_mark() { local n; n=$(wc -l <"$E2E_LOG" 2>/dev/null) || n=0; echo "${n:-0}"; }

# lines_after MARK: the lines printed after the mark.
lines_after() { tail -n "+$(( $1 + 1 ))" "$E2E_LOG" 2>/dev/null; }

# count_lines REGEX [MARK]: matching lines (after MARK, default all).
count_lines() { lines_after "${2:-0}" | grep -Ec -- "$1" || true; }

# wait_for_lines N REGEX [SECONDS] [MARK]: waits until at least N lines after
# MARK (default: all) match.
wait_for_lines() { wait_until "${3:-$E2E_LIMIT}" lines_at_least "$1" "$2" "${4:-0}"; }
lines_at_least() { [ "$(count_lines "$2" "$3")" -ge "$1" ]; }

# wait_for_line REGEX [SECONDS] [MARK]: waits for one matching line after MARK.
wait_for_line() { wait_for_lines 1 "$1" "${2:-$E2E_LIMIT}" "${3:-0}"; }

# wait_for_ticks N [SECONDS]: waits until a running game (also paused or in
# the help) has run N more ticks, the game's own measure of time passing. Keys sent before the call have been
# taken in after two ticks, and a frame showing them is drawn by the third.
wait_for_ticks() {
  local mark; mark=$(line_mark)
  wait_for_lines "$1" '^tick$' "${2:-$E2E_LIMIT}" "$mark"
}

# settle: lets the game take in the input sent so far and draw it.
settle() { wait_for_ticks 3; }

# tick_rates N: the game's tick rate over the next N ticks, as the lowest and
# the highest rate (ticks a second) that agree with the times the counts were
# read at; prints "LOWEST HIGHEST", or "0 0" when the ticks do not come. A
# test slow to read (a busy machine) only widens the pair, so a bound checked
# against the right end (at most: the lowest; at least: the highest) cannot
# fail from the test's own slowness.
tick_rates() {
  local n="$1" mark t1 t2 t3 t4 c1 c2 E2E_POLL=0.01
  mark=$(line_mark)
  wait_for_lines 1 '^tick$' "$E2E_LIMIT" "$mark" || { echo 0 0; return; }
  t1=$(now_us); c1=$(count_lines '^tick$' "$mark"); t2=$(now_us)
  wait_for_lines $(( c1 + n )) '^tick$' "$E2E_LIMIT" "$mark" || { echo 0 0; return; }
  t3=$(now_us); c2=$(count_lines '^tick$' "$mark"); t4=$(now_us)
  awk -v n=$(( c2 - c1 )) -v longest=$(( t4 - t1 )) -v shortest=$(( t3 - t2 )) \
    'BEGIN { printf "%.1f %.1f\n", n * 1e6 / longest, n * 1e6 / shortest }'
}

# wait_for_tick_gap MS: waits until no tick has come for MS milliseconds, as
# when a tick schedule that fell behind has caught up again.
wait_for_tick_gap() {
  local E2E_POLL=0.01
  E2E_TICKS_SEEN=-1
  wait_until "$E2E_LIMIT" tick_gap_reached $(( $1 * 1000 ))
}
tick_gap_reached() {
  local count; count=$(count_lines '^tick$')
  if [ "$count" != "$E2E_TICKS_SEEN" ]; then
    E2E_TICKS_SEEN=$count; E2E_TICK_SEEN_AT=$(now_us)
    return 1
  fi
  [ $(( $(now_us) - E2E_TICK_SEEN_AT )) -ge "$1" ]
}

# --- the game's state ---------------------------------------------------------

# A test that exports QUOX_CENSUS=1 before start_game gets a census line every
# tick, which says among other things whether the game is paused.
# census_shows TEXT MARK: a census line after MARK shows TEXT ("paused 1").
census_shows() { lines_after "$2" | grep -q "^census:.*$1"; }

# toggle_pause 0|1: space, then waits for a census line saying the game is
# paused (1) or running (0). Keys go without moving the pointer, which would
# turn the ship.
toggle_pause() {
  local mark; mark=$(line_mark)
  xdotool key space
  wait_until "$E2E_LIMIT" census_shows "paused $1,"  "$mark"
}

# delay_keys MS FROM: the keys that take the game delay from FROM to MS, sent
# in one burst where the pointer is. '+' lowers the delay by 5 a press (never
# below 0) and prints nothing, '-' raises it by 5 and prints the new delay; so
# a lower delay than FROM (but not 0) is reached by '+' to MS - 5 and one
# '-', whose line says MS.
delay_keys() {
  local keys=() i
  if [ "$1" -eq 0 ]; then
    for ((i = 0; i < $2; i += 5)); do keys+=(plus); done
  elif [ "$1" -le "$2" ]; then
    for ((i = $1 - 5; i < $2; i += 5)); do keys+=(plus); done
    keys+=(minus)
  else
    for ((i = $2; i < $1; i += 5)); do keys+=(minus); done
  fi
  xdotool key --delay 0 "${keys[@]}"
}

# set_delay MS [FROM]: sets the game delay to MS (a multiple of 5) from FROM
# (default 25, the game's first) and, unless MS is 0, which prints nothing,
# waits for the line saying MS.
set_delay() {
  local mark; mark=$(line_mark)
  delay_keys "$1" "${2:-25}"
  [ "$1" -eq 0 ] || wait_for_line "^Game Delay = $1\$" "$E2E_LIMIT" "$mark"
}

# --- input --------------------------------------------------------------------

# Pointer over the window, given in window pixels (y from the top).
pointer_to() { xdotool mousemove $(( $1 + E2E_ORIGIN )) $(( $2 + E2E_ORIGIN )); }

# press KEY...: keys go to the focused window; the pointer must be over it.
# Returns at once: wait for what the keys do.
press() {
  pointer_to 300 300
  xdotool key "$@"
}

# press_times N KEY: the key N times in a row.
press_times() {
  local keys=() i
  for ((i = 0; i < $1; i++)); do keys+=("$2"); done
  press "${keys[@]}"
}

# --- screenshots ------------------------------------------------------------

# screenshot NAME: the whole screen as $E2E_DIR/NAME.xwd (quick to take and
# to read; the ones a failed test keeps are turned into PNG); prints the path.
screenshot() {
  xwd -root -silent >"$E2E_DIR/$1.xwd"
  echo "$E2E_DIR/$1.xwd"
}

# The ImageMagick geometry of a window region given as X Y W H, clipped to the
# screen.
region() {
  local x=$(( $1 + E2E_ORIGIN )) y=$(( $2 + E2E_ORIGIN )) w=$3 h=$4
  if [ "$x" -lt 0 ]; then w=$(( w + x )); x=0; fi
  if [ "$y" -lt 0 ]; then h=$(( h + y )); y=0; fi
  echo "${w}x${h}+${x}+${y}"
}

# region_mean PNG X Y W H: mean brightness 0..1 of a window region.
region_mean() {
  convert "$1" -crop "$(region "$2" "$3" "$4" "$5")" +repage -colorspace Gray -format "%[fx:mean]" info:
}

# region_signature PNG X Y W H: a hash of the region's pixels.
region_signature() {
  convert "$1" -crop "$(region "$2" "$3" "$4" "$5")" +repage -format "%#" info:
}

# colour_fraction PNG X Y W H COLOUR [FUZZ]: share 0..1 of the region's pixels
# within FUZZ (default 20%) of COLOUR.
colour_fraction() {
  convert "$1" -crop "$(region "$2" "$3" "$4" "$5")" +repage \
    -alpha off -fuzz "${7:-20%}" -fill black +opaque "$6" -fill white -opaque "$6" \
    -colorspace Gray -format "%[fx:mean]" info:
}

# colour_count PNG X Y W H: number of distinct colours in the region.
colour_count() {
  convert "$1" -crop "$(region "$2" "$3" "$4" "$5")" +repage -format "%k" info:
}

# channel_mean PNG CHANNEL X Y W H: mean 0..1 of one channel (R, G or B).
channel_mean() {
  convert "$1" -crop "$(region "$3" "$4" "$5" "$6")" +repage -channel "$2" -separate -format "%[fx:mean]" info:
}

# differing_pixels A B [FUZZ]: how many pixels differ between two pictures
# of one size (more than FUZZ, default 0).
differing_pixels() {
  local n
  n=$(compare -metric AE -fuzz "${3:-0}" "$1" "$2" null: 2>&1)
  [[ "$n" =~ ^[0-9] ]] || n=999999999
  echo "${n%%.*}"
}

# region_changed A B X Y W H: how many pixels of a region differ between two
# screenshots.
region_changed() {
  local geometry; geometry=$(region "$3" "$4" "$5" "$6")
  convert "$1" -crop "$geometry" +repage "$E2E_DIR/crop_a.ppm"
  convert "$2" -crop "$geometry" +repage "$E2E_DIR/crop_b.ppm"
  differing_pixels "$E2E_DIR/crop_a.ppm" "$E2E_DIR/crop_b.ppm" 10%
}

# shows_picture PNG X Y FILE [FROM TO]: the window shows the picture FILE with
# its top-left corner at window pixel (X, Y), pixel for pixel, as the game
# draws pictures (the file's first row at the bottom). Rows or columns off the
# screen are left out of the comparison, and so are window rows FROM to TO
# when given.
shows_picture() {
  local x=$(( $2 + E2E_ORIGIN )) y=$(( $3 + E2E_ORIGIN )) w h skip_x=0 skip_y=0 mask=() wanted
  read -r w h < <(identify -format "%w %h" "$4")
  if [ "$x" -lt 0 ]; then skip_x=$(( -x )); x=0; fi
  if [ "$y" -lt 0 ]; then skip_y=$(( -y )); y=0; fi
  w=$(( w - skip_x )); h=$(( h - skip_y ))
  if [ $# -ge 6 ]; then
    mask=(-fill black -draw "rectangle 0,$(( $5 - $3 - skip_y )) $(( w - 1 )),$(( $6 - $3 - skip_y ))")
  fi
  # What the window should show is made once per picture and mask.
  wanted="$E2E_DIR/wanted_$(basename "$4" .ppm)_$2_$3_${5:-all}.ppm"
  [ -e "$wanted" ] || convert "$4" -flip -crop "${w}x${h}+${skip_x}+${skip_y}" +repage "${mask[@]}" "$wanted"
  convert "$1" -crop "${w}x${h}+${x}+${y}" +repage "${mask[@]}" "$E2E_DIR/seen.ppm"
  [ "$(differing_pixels "$E2E_DIR/seen.ppm" "$wanted" "${E2E_PICTURE_FUZZ:-0}")" -eq 0 ]
}

# plan_picture FILE W H: the picture FILE, made finer than it is drawn, at the
# W x H pixels the game draws it at 800 x 600 (each pixel the mean of those
# it covers, as the game's mipmaps are). Prints the copy's path.
plan_picture() {
  local copy; copy="$E2E_DIR/plan_$(basename "$1" .ppm)_$2x$3.ppm"
  [ -e "$copy" ] || convert "$1" -scale "$2x$3!" "$copy"
  echo "$copy"
}

# The shrunk pictures may round a mean the other way from the game's.
E2E_PLAN_FUZZ=1%

# The window rows of the message line, where the running game's messages
# show over everything else for a while.
E2E_MESSAGE_ROWS="485 545"

# shows_page PNG NAME: the main view shows the instruction page NAME
# (instrux/NAME.ppm) where the game draws its pages.
shows_page() {
  E2E_PICTURE_FUZZ=$E2E_PLAN_FUZZ shows_picture "$1" 59 1 "$(plan_picture "$E2E_GAME/instrux/$2.ppm" 540 540)"
}

# shows_help_page PNG NAME: the same during a game, where a message may cover
# the message row of the page.
shows_help_page() {
  E2E_PICTURE_FUZZ=$E2E_PLAN_FUZZ shows_picture "$1" 59 1 "$(plan_picture "$E2E_GAME/instrux/$2.ppm" 540 540)" \
    $E2E_MESSAGE_ROWS
}

# hides_help_page PNG NAME: the instruction page NAME is not on show.
hides_help_page() { ! shows_help_page "$@"; }

# shows_game_over PNG: the game-over picture is where the game draws it.
shows_game_over() {
  E2E_PICTURE_FUZZ=$E2E_PLAN_FUZZ shows_picture "$1" 179 0 "$(plan_picture "$E2E_GAME/ppm/gameover.ppm" 420 300)"
}

# shows_world PNG SIGNATURE: the main view shows a textured world (many
# colours) and is not the frame of SIGNATURE (the title page, say, which has
# many colours too).
shows_world() { region_differs "$1" "$2" 0 0 600 600 && [ "$(colour_count "$1" 0 0 600 600)" -ge 200 ]; }

# view_signature PNG: a hash of the main view without the message row, whose
# messages come and go on a clock of their own.
view_signature() {
  convert "$1" -crop "$(region 0 0 600 600)" +repage -fill black -draw "rectangle 0,${E2E_MESSAGE_ROWS% *} 599,${E2E_MESSAGE_ROWS#* }" -format "%#" info:
}

# view_is / view_differs PNG SIGNATURE: the main view (without the message
# row) is, or is not, the one whose view_signature is SIGNATURE.
view_is() { [ "$(view_signature "$1")" = "$2" ]; }
view_differs() { ! view_is "$@"; }

# wait_for_frame NAME SECONDS TEST [ARGS...]: takes screenshots as NAME until
# `TEST PNG ARGS...` holds for one of them; E2E_SHOT is the last one taken.
wait_for_frame() {
  local name="$1" limit="$2"; shift 2
  wait_until "$limit" frame_holds "$name" "$@"
}
frame_holds() {
  local name="$1"; shift
  local test="$1"; shift
  E2E_SHOT=$(screenshot "$name")
  "$test" "$E2E_SHOT" "$@"
}

# region_is / region_differs PNG SIGNATURE X Y W H: the region's hash is, or
# is not, SIGNATURE.
region_is() { [ "$(region_signature "$1" "$3" "$4" "$5" "$6")" = "$2" ]; }
region_differs() { ! region_is "$@"; }

# wait_for_frame_change NAME SIGNATURE X Y W H [SECONDS]: waits for a frame
# whose region differs from the one with SIGNATURE (taken before the action).
wait_for_frame_change() {
  wait_for_frame "$1" "${7:-$E2E_LIMIT}" region_differs "$2" "$3" "$4" "$5" "$6"
}

# hold_still: waits until the main view has held still for 30 ticks, as a
# paused world does once the ship has finished a turn (turns are eased in
# over some ticks; 30 ticks are 150 ms at delay 5, while a frame never waits
# more than 100 ms). E2E_SHOT is then a frame of the still view.
view_still() {
  local before; before=$(view_signature "$(screenshot still)")
  wait_for_ticks 30 && frame_holds still view_is "$before"
}
hold_still() { wait_until "$E2E_LIMIT" view_still; }

# start_universe KEY [KEY...]: starts a game with 'e' or 'j' and waits for its
# first tick. Keys after the first go in the same burst, taken in as soon as
# the universe is built.
start_universe() {
  local mark; mark=$(line_mark)
  press "$@"
  wait_for_line '^[0-9]+ textures loaded\.$' 90 "$mark" && wait_for_line '^tick$' 90 "$mark"
}

# --- the panel and the radar ------------------------------------------------

# gauge_fill PNG Y: the lit share 0..1 of the panel's gauge bar whose middle
# row is Y (the bars are 100 pixels wide from x = 670).
gauge_fill() {
  convert "$1" -crop "96x4+$((672 + E2E_ORIGIN))+$(($2 - 2 + E2E_ORIGIN))" +repage \
    -colorspace Gray -threshold 20% -format "%[fx:mean]" info:
}
# readout_yellow PNG: the share of the panel's target readout lit in its
# yellow (more once a target is read out).
readout_yellow() { colour_fraction "$1" 640 160 160 100 '#ffff00'; }
hull_width() { gauge_fill "$1" 58; }
speed_fill() { gauge_fill "$1" 95; }

# fuel_width PNG: the run of the fuel gauge in its colours (green when full,
# through yellow to red, blue never), 0..1.
fuel_width() {
  convert "$1" -crop "$(region 668 22 104 6)" +repage -fx "max(r, g) > 0.5 && b < 0.3" -format "%[fx:mean]" info:
}

# The radar globe between its two captions, in window pixels.
RADAR_X=600 RADAR_Y=420 RADAR_W=200 RADAR_H=160

# Blips by colour: the spiky alien yellow, the spam bot red, an evil eye
# purple, a conic pink, a hatched egg green, and the selected fuel pod pure
# white. A blip lying on top of another blends with it, so each is told by
# ranges of its red, green and blue (percent): "low high" for each.
declare -A BLIP_COLOUR=(
  [SPIKY]='60 100 60 100 0 30'
  [SPAMBOT]='60 100 0 25 0 25'
  [EYE]='40 100 0 25 55 100'
  [CONIC]='60 100 25 55 25 55'
  [EGG]='0 20 45 85 8 30'
  [SELECTED_POD]='97 100 97 100 97 100'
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
# "x y area", x and y in pixels from the middle of the radar (y down). The
# scope's lines may cut a blip; a small dilation joins the pieces again. A
# blip under a caption at the globe's rim is not seen.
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

# radar_of PNG: a hash of the radar scope, to see it change.
radar_of() { region_signature "$1" 600 400 200 200; }

# blips PNG KIND: how many separate blips of that kind the radar shows.
blips() { blip_patches "$1" "$2" | wc -l; }

# largest_blip PNG KIND: the largest blip of that kind, "x y area", or
# nothing. A blip on the far side of the globe (ahead of the ship) is small,
# one on the near side (behind it) large: 900 pixels and more.
largest_blip() { blip_patches "$1" "$2" | sort -n -k3 | tail -1; }
RADAR_NEAR_SIDE=900

# --- numbers ------------------------------------------------------------------

# not COMMAND...: true when the command fails.
not() { ! "$@"; }

# greater A B: true when the real number A > B.
# lose_game NAME: from a running game, 'r' and full speed into the Earth
# until the play-again line shows (as test_game_over.sh does step by step).
lose_game() {
  local name="$1" before
  before=$(colour_fraction "$(screenshot "before_$name")" 140 495 90 30 '#ffff00')
  play_again_shows() { greater "$(colour_fraction "$1" 140 495 90 30 '#ffff00')" "$(calc "$before + 0.01")"; }
  fly_on() { press_times 10 w; frame_holds "$name" play_again_shows; }
  press r
  press_times 50 w
  wait_until "$E2E_LIMIT" fly_on
}

greater() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# overlaps LOW HIGH MIN MAX: true when the ranges LOW..HIGH and MIN..MAX
# (real numbers) have a value in common: a measured range can be within bounds.
overlaps() { awk -v lo="$1" -v hi="$2" -v min="$3" -v max="$4" 'BEGIN { exit !(lo <= max && hi >= min) }'; }

# calc EXPRESSION: the value of an awk expression, as "$(calc "$a + 0.01")".
calc() { awk "BEGIN { print $1 }"; }

# until_rises NAME MEASURE BEFORE BY [SECONDS]: takes screenshot NAME until the
# function MEASURE of it exceeds BEFORE + BY; prints the last screenshot's
# path, and fails when the time runs out first.
measure_rises() { greater "$("$2" "$1")" "$(calc "$3 + $4")"; }
until_rises() {
  local name="$1" limit="${5:-$E2E_LIMIT}"
  wait_for_frame "$name" "$limit" measure_rises "$2" "$3" "$4"
  local rc=$?
  echo "$E2E_SHOT"
  return $rc
}
