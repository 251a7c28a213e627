#!/usr/bin/env bash
# The voxel-map caches through the real game: the first game scans every
# shape class and writes its ".voxels" file with the scan lines, the next run
# reads the files without scanning, a truncated file is reported and scanned
# again.
source "$(dirname "$0")/lib.sh" "$1"
GAME="$E2E_DIR/game"
ALWAYS="Sphere Sign Cylinder"   # made in every Earth game

no_caches() { rm -f ./*.voxels; }

play_once() {   # play_once LOGNAME [function run in the game folder first]
  start_game "${@:2}"
  wait_for_line '^bitmap ppm/gameover\.ppm' 20
  check "$1: the Earth game starts" start_universe e
  press Escape
  check "$1: Escape ends the game with code 0" exits_with 0
  cp "$E2E_LOG" "$E2E_DIR/$1.log"
  cp "$E2E_DIR/stderr.log" "$E2E_DIR/$1.stderr"
}

# scanned LOG SHAPE: the three lines of a first scan, in order of appearance.
scanned() {
  grep -qx "reading voxel map from $2.voxels" "$1" \
    && grep -qx "no file...scanning....$2" "$1" \
    && grep -qx "writing voxel map to $2.voxels" "$1"
}

# The printout between a scan's "scale = 0.1" and its "writing" line.
printout_lines() {
  awk -v shape="$2" '
    $0 == "no file...scanning...." shape { found = 1; next }
    found && $0 == "scale = 0.1" { inside = 1; next }
    inside && $0 == "writing voxel map to " shape ".voxels" { print n; exit }
    inside { n++ }' "$1"
}

# 1. No caches: every class scans, prints its map and writes its file.
play_once first no_caches
for shape in $ALWAYS; do
  check "first: $shape is read for, scanned and written" scanned "$E2E_DIR/first.log" "$shape"
  check "first: $shape prints its 420 lines" [ "$(printout_lines "$E2E_DIR/first.log" "$shape")" = 420 ]
  check "first: $shape.voxels is 1600 bytes" [ "$(stat -c %s "$GAME/$shape.voxels" 2>/dev/null)" = 1600 ]
done
scans=$(grep -c '^no file\.\.\.scanning\.\.\.\.' "$E2E_DIR/first.log")
check "first: one scale line per scan" [ "$(grep -cx 'scale = 0.1' "$E2E_DIR/first.log")" = "$scans" ]
check "first: one file per scan" [ "$(ls "$GAME"/*.voxels | wc -l)" = "$scans" ]
mkdir -p "$E2E_DIR/written" && cp "$GAME"/*.voxels "$E2E_DIR/written/"

# 2. With the caches: read, never scanned or written again.
first_caches() { rm -f ./*.voxels; cp "$E2E_DIR/written"/*.voxels .; }
play_once second first_caches
for shape in $ALWAYS; do
  check "second: $shape is read" grep -qx "reading voxel map from $shape.voxels" "$E2E_DIR/second.log"
done
check "second: nothing is scanned" [ "$(grep -c 'scanning' "$E2E_DIR/second.log")" = 0 ]
check "second: nothing is written" [ "$(grep -c '^writing voxel map' "$E2E_DIR/second.log")" = 0 ]
check "second: the files keep their bytes" diff -rq "$E2E_DIR/written" "$GAME" -x ppm -x instrux -x sounds -x music -x quox

# 3. A truncated cache is reported, scanned again and written whole.
truncate_sign() { first_caches; head -c 1000 "$E2E_DIR/written/Sign.voxels" >Sign.voxels; }
play_once third truncate_sign
check "third: the short file is reported" \
  grep -qx 'damaged voxel map file Sign.voxels: shorter than 1600 bytes' "$E2E_DIR/third.log"
check "third: the sign is scanned again" grep -qx 'scanning....Sign' "$E2E_DIR/third.log"
check "third: and written whole, as before" cmp -s "$E2E_DIR/written/Sign.voxels" "$GAME/Sign.voxels"
check "third: the other classes are only read" [ "$(grep -c 'scanning' "$E2E_DIR/third.log")" = 1 ]

# A folder the game cannot write to (read-only, or not its own) is one of
# the hostile runs (test_hostile_files.sh), with a line checked per cache.

if [ "$E2E_FAILED" -ne 0 ]; then
  for run in first second third; do
    echo "--- $run run: standard error ---"; cat "$E2E_DIR/$run.stderr" 2>/dev/null
  done
fi
finish
