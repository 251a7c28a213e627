#!/usr/bin/env bash
# The real game with hostile files beside it: every picture missing, cut
# short or replaced by garbage (random bytes, a huge declared size, 0 x 0);
# voxel caches cut short, too long, empty, all zeros, a named pipe or garbage
# of the right size; a
# read-only working directory; a working directory the game may not write
# its caches to. Each time the game prints one error line per file, plays
# an Earth game, ends with code 0 on Escape, and writes nothing outside its
# working directory (every file call that could write is traced).
source "$(dirname "$0")/lib.sh" "$1"
GAME="$E2E_GAME"
# Places the game could write to if it strayed: none of them may change.
export HOME="$E2E_DIR/home" XDG_CACHE_HOME="$E2E_DIR/xdg-cache"
mkdir -p "$HOME" "$XDG_CACHE_HOME"
# Mesa keeps a shader cache of its own under the home folder; that is the
# driver's business, not the game's.
export MESA_SHADER_CACHE_DISABLE=true

# ---------------------------------------------------------------- helpers

# In the game folder: the game starts under strace, which logs every call
# that could create, change or remove a file, with its result.
traced() {
  mv quox quox.bin
  cat >quox <<EOF
#!/bin/sh
exec strace -f -qq --seccomp-bpf -o "$E2E_DIR/trace.log" \
  -e trace=open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,unlink,unlinkat,rmdir,truncate,link,linkat,symlink,symlinkat,chmod,fchmodat,mknod,mknodat \
  ./quox.bin "\$@"
EOF
  chmod +x quox
}

# Paths the game tried to write outside its folder: writing opens and every
# other traced call, relative names taken from the game folder.
writes_outside() {
  awk -v game="$GAME" '
    /^[0-9]+ +(open|openat|openat2|creat)\(/ && !/O_WRONLY|O_RDWR|O_CREAT|O_TRUNC/ && !/creat\(/ { next }
    /^[0-9]+ +[a-z0-9]+\(/ {
      if (!match($0, /"[^"]*"/)) next
      path = substr($0, RSTART + 1, RLENGTH - 2)
      if (path !~ /^\//) path = game "/" path
      if (path ~ /\/\.\.(\/|$)/) { print path; next }
      if (index(path, game "/") == 1 || path == game) next
      if (path ~ /^\/dev\/(null|dri\/|shm\/)/) next
      print path
    }' "$E2E_DIR/trace.log" | sort -u
}

# play NAME [SETUP...]: a fresh copy of the game, SETUP run in its folder,
# started under strace; the title, an Earth game with the particle beam and
# the tractor beam, and Escape. Leaves NAME.log, NAME.stderr and NAME.trace.
RUNS=()
play() {
  local name="$1" outside
  shift
  RUNS+=("$name")
  rm -rf "$GAME" "$E2E_DIR/trace.log"
  start_game "$@"
  check "$name: the title shows" wait_for_line '^(bitmap |error loading image file <)ppm/gameover\.ppm' 30
  check "$name: an Earth game starts" start_universe e
  pointer_to 300 300
  xdotool mousedown 1; wait_for_ticks 20; xdotool mouseup 1
  press 2; xdotool mousedown 1; wait_for_ticks 20; xdotool mouseup 1
  view=$(view_signature "$(screenshot "$name-before")")
  mark=$(line_mark)
  press 1 w w w
  check "$name: the game plays on (it ticks, the ship flies and the view moves)" \
    plays_on "$name" "$view" "$mark"
  echo "$(peak_memory_kb)" >"$E2E_DIR/$name.peak"
  press Escape
  check "$name: Escape ends the game with code 0" exits_with 0
  # A game that did not end is not left to the next run.
  if game_running; then kill "$E2E_PID"; wait "$E2E_PID" 2>/dev/null; fi
  E2E_PID=""
  cp "$E2E_LOG" "$E2E_DIR/$name.log"
  cp "$E2E_ERR" "$E2E_DIR/$name.stderr"
  cp "$E2E_DIR/trace.log" "$E2E_DIR/$name.trace" 2>/dev/null
  outside=$(writes_outside)
  check "$name: nothing written outside the working directory${outside:+ (}${outside//$'\n'/, }${outside:+)}" \
    [ -z "$outside" ]
  check "$name: the home and cache folders stay empty" \
    [ -z "$(find "$HOME" "$XDG_CACHE_HOME" -mindepth 1 2>/dev/null)" ]
}

plays_on() { # NAME VIEW MARK
  wait_for_lines 40 '^tick$' "$E2E_LIMIT" "$3" && wait_for_frame "$1" "$E2E_LIMIT" view_differs "$2"
}

# The highest virtual size the game (strace's child) has had, in kB: a
# picture the game took into memory, even one it never touched, shows here.
peak_memory_kb() {
  local pid; pid=$(pgrep -P "$E2E_PID" | head -n 1)
  awk '/^VmPeak:/ { print $2 }' "/proc/${pid:-0}/status" 2>/dev/null || echo 0
}

# The pictures a game loaded, one name a line, from its success lines.
loaded_pictures() {
  sed -nE 's/^bitmap ([^ ]+) \([0-9]+,[0-9]+\) loaded successfully$/\1/p; s/^Texture ([^ ]+) loaded: .*/\1/p' "$1" | sort
}
# The pictures a game could not load, one a line, in order of complaint.
failed_pictures() { sed -nE 's/^error loading image file <(.*)> !$/\1/p' "$1" | sort; }

one_error_per_picture() { # NAME: every picture of the normal game failed once, none loaded
  local log="$E2E_DIR/$1.log"
  check "$1: one error line for each of the $(wc -l <"$E2E_DIR/pictures") pictures" \
    diff <(failed_pictures "$log") "$E2E_DIR/pictures"
  check "$1: no picture loaded" [ -z "$(loaded_pictures "$log")" ]
}

each_picture() { # each_picture FUNCTION: FUNCTION INDEX FILE for each picture
  local i=0 file
  while read -r file; do "$1" "$i" "$file"; i=$((i + 1)); done <"$E2E_DIR/pictures"
}

# -------------------------------------------------------------- the runs

# 1. Everything in order: the pictures this game loads, and the caches it
#    scans and writes, as the measure of the others.
no_caches() { rm -f ./*.voxels; traced; }
play normal no_caches
loaded_pictures "$E2E_DIR/normal.log" >"$E2E_DIR/pictures"
check "normal: the pictures of a game load ($(wc -l <"$E2E_DIR/pictures"))" \
  [ "$(wc -l <"$E2E_DIR/pictures")" -ge 20 ]
check "normal: no error lines" [ -z "$(failed_pictures "$E2E_DIR/normal.log")" ]
# Each cache is written to a new file of its own, never through a link, and
# renamed into place.
check "normal: the trace sees the game write its caches" eval \
  'grep -Eq "openat\(AT_FDCWD, \"[A-Za-z]+\.voxels\.new-[A-Za-z0-9]{6}\", O_WRONLY\|O_CREAT\|O_EXCL\|O_NOFOLLOW" "$E2E_DIR/normal.trace" &&
   grep -Eq "rename\(\"[A-Za-z]+\.voxels\.new-[A-Za-z0-9]{6}\", \"[A-Za-z]+\.voxels\"\) = 0" "$E2E_DIR/normal.trace"'
# The shape classes of an Earth game, each with the cache it wrote.
mkdir -p "$E2E_DIR/caches"
cp "$GAME"/*.voxels "$E2E_DIR/caches/" 2>/dev/null
SHAPES=$(cd "$E2E_DIR/caches" && ls -- *.voxels 2>/dev/null | sed 's/\.voxels$//')
set -- $SHAPES
check "normal: the shape classes wrote their caches ($*)" \
  [ "$#" -ge 3 -a "$(grep -c '^writing voxel map to' "$E2E_DIR/normal.log")" = "$#" ]

# Damaged caches, one way each in turn, continued from run to run until
# every way was seen: cut short, a byte short, too long, empty, garbage with
# bits above 19, all zeros (no voxel at all), a named pipe no one writes
# (each reported and scanned again), and garbage of the right size whose
# words all hold valid bits (read as a map: nothing tells it from a real
# one, and the game plays with odd debris).
DAMAGES=(short byte-short long empty bits valid zeros pipe)
SHAPE_COUNT=$(wc -w <<<"$SHAPES")
damage_of() { echo "${DAMAGES[$(($1 % ${#DAMAGES[@]}))]}"; }
damage() { # damage KIND SHAPE, in the game folder
  local good="$E2E_DIR/caches/$2.voxels"
  if [ "$1" = pipe ]; then rm -f "$2.voxels"; mkfifo "$2.voxels"; return; fi
  case "$1" in
    short) head -c 1000 "$good" ;;
    byte-short) head -c 1599 "$good" ;;
    long) cat "$good" "$good" ;;
    empty) : ;;
    bits) printf '\377\377\377\377'; head -c 1596 /dev/urandom ;;
    valid) head -c 1600 /dev/urandom | od -An -v -tu1 -w4 | awk '{ printf "%c%c%c%c", 0, $2 % 16, $3, $4 }' ;;
    zeros) head -c 1600 /dev/zero ;;
  esac >"$2.voxels"
}
damaged_caches() { # damaged_caches FIRST: the damage of the first shape
  local i="$1" shape
  for shape in $SHAPES; do
    damage "$(damage_of "$i")" "$shape"
    [ -p "$shape.voxels" ] || cp "$shape.voxels" "$E2E_DIR/damaged-$shape.voxels"
    i=$((i + 1))
  done
}
# read_and_kept LOG SHAPE: the cache was read, nothing else said of it, and
# it is still the same file.
read_and_kept() {
  [ "$(grep -c "$2\.voxels\|scanning\.\.\.\.$(class_of "$2")\$" "$1")" = 1 ] &&
    cmp -s "$E2E_DIR/damaged-$2.voxels" "$GAME/$2.voxels"
}
# The class a cache is named for: "EvilEye" for "EvilEye.v2", a later
# rule's cache.
class_of() { echo "${1%.v[0-9]*}"; }
# rescanned LOG SHAPE LINE: LINE once, one scan, and the good cache again.
rescanned() {
  [ "$(grep -cxF "$3" "$1")" = 1 ] && [ "$(grep -cxF "scanning....$(class_of "$2")" "$1")" = 1 ] &&
    cmp -s "$E2E_DIR/caches/$2.voxels" "$GAME/$2.voxels"
}
# A universe is random: a class seen in the first game may be missing from a
# later one, whose damaged cache is then never read; and a class missing
# from the first may come up later, without a cache, and be scanned.
check_caches() { # check_caches RUN FIRST
  local run="$1" i="$2" log="$E2E_DIR/$1.log" shape kind line rescans=0 scans=0
  for shape in $SHAPES; do
    kind=$(damage_of "$i")
    i=$((i + 1))
    if ! grep -qx "reading voxel map from $shape.voxels" "$log"; then
      echo "$run: no $shape in this universe, its $kind cache was not read"
      continue
    fi
    scans=$((scans + $(grep -cxF "scanning....$(class_of "$shape")" "$log")))
    case "$kind" in
      short | byte-short | empty) line="damaged voxel map file $shape.voxels: shorter than 1600 bytes" ;;
      long) line="damaged voxel map file $shape.voxels: longer than 1600 bytes" ;;
      bits) line="damaged voxel map file $shape.voxels: bits above 19 set" ;;
      zeros) line="damaged voxel map file $shape.voxels: no voxel set" ;;
      pipe) line="damaged voxel map file $shape.voxels: not a plain file" ;;
      valid)
        check "$run: $shape.voxels, garbage of valid words, is read as a map and kept" \
          read_and_kept "$log" "$shape"
        continue ;;
    esac
    rescans=$((rescans + 1))
    check "$run: $shape.voxels ($kind) is reported once, scanned again and written whole" \
      rescanned "$log" "$shape" "$line"
  done
  check "$run: no other cache complained about, none other of these scanned" \
    [ "$(grep -c '^damaged voxel map' "$log")" = "$rescans" -a "$scans" = "$rescans" ]
}

# 2. No pictures at all (their folders stay), and damaged caches.
no_pictures() { rm -f ppm/*.ppm instrux/*.ppm; damaged_caches 0; traced; }
play missing no_pictures
one_error_per_picture missing
check_caches missing 0

# 3. Every picture cut short or replaced by garbage, six ways in turn; more
#    damaged caches.
spoil() { # spoil INDEX FILE
  case $(($1 % 6)) in
    0) head -c $(($(stat -c %s "$2") / 2)) "$2" >cut && mv cut "$2" ;;            # cut to half its length
    1) head -c 4096 /dev/urandom >"$2" ;;                                   # random bytes
    2) { printf 'P6\n100000 100000\n255\n'; head -c 300 /dev/urandom; } >"$2" ;;  # huge, beyond the sides we take
    3) printf 'P6\n0 0\n255\n' >"$2" ;;                                     # 0 x 0
    4) { printf 'P6\n16384 16384\n255\n'; head -c 3 /dev/urandom; } >"$2" ;;  # huge, within the sides, no samples
    5) printf 'P3\n# plain\n8192 8192\n255\n1 2 3\n' >"$2" ;;              # huge plain picture, three samples
  esac
}
spoiled_pictures() { each_picture spoil; damaged_caches "$SHAPE_COUNT"; traced; }
play spoiled spoiled_pictures
one_error_per_picture spoiled
check_caches spoiled "$SHAPE_COUNT"
# A 16384 x 16384 picture would take 768 MiB (and the 100000 x 100000 one
# far more) for a moment before its missing samples were noticed; the plain
# build shows that in the game's peak virtual size, and an allocation that
# failed in a std::bad_alloc on standard error and an abort.
check "spoiled: the game's memory never took a huge picture (peak $(cat "$E2E_DIR/spoiled.peak") kB, $(cat "$E2E_DIR/normal.peak") kB in the normal run)" \
  bash -c '[ "$1" -gt 0 ] && [ "$2" -gt 0 ] && [ "$1" -lt $(( $2 + 256 * 1024 )) ]' _ "$(cat "$E2E_DIR/spoiled.peak")" "$(cat "$E2E_DIR/normal.peak")"
check "spoiled: no allocation failed" [ -z "$(grep -E 'std::bad_alloc|terminate called' "$E2E_DIR/spoiled.stderr")" ]

# unwritten_caches RUN REASON [NOTE]: one line for each cache, none written.
unwritten_caches() {
  local shape
  for shape in $SHAPES; do
    grep -qx "reading voxel map from $shape.voxels" "$E2E_DIR/$1.log" || continue   # not in this universe
    check "$1${3:-}: one line for $shape.voxels" [ "$(grep -cxF \
      "could not write voxel map to $shape.voxels ($2); keeping it in memory" "$E2E_DIR/$1.log")" = 1 ]
  done
  check "$1: nothing was written" [ -z "$(ls "$GAME"/*.voxels 2>/dev/null)" ]
}

# 4. Working directories the caches cannot be written to: one line each,
#    nothing written, and the game plays on with the maps in memory. A
#    read-only one needs root for its bind mount; one the game may not write
#    to is played as a user without the right (nobody, when we are root).
read_only() {
  rm -f ./*.voxels
  traced
  mount --bind "$GAME" "$GAME" && mount -o remount,ro,bind "$GAME" "$GAME"
}
not_writable() {
  rm -f ./*.voxels
  traced
  chmod 555 .
  if [ "$(id -u)" = 0 ]; then
    # The game runs as nobody; strace starts as root and drops to it.
    chmod -R a+rX "$E2E_DIR"
    sed -i 's|^exec strace |exec strace -u nobody |' quox
  fi
}
undo_read_only() { umount "$GAME"; }
undo_not_writable() { chmod 755 "$GAME"; }
if [ "$(id -u)" = 0 ]; then
  trap 'umount "$GAME" 2>/dev/null; cleanup' EXIT
  ROOT_ONLY="" USER_NOTE="as nobody"
else
  ROOT_ONLY="needs root for its bind mount" USER_NOTE="as $(id -un)"
fi
# run | setup and undo (read_only: read_only, undo_read_only) | the error | note | why skipped
UNWRITABLE=(
  "read-only|read_only|.: Read-only file system||$ROOT_ONLY"
  "not-writable|not_writable|.: Permission denied| ($USER_NOTE)|"
)
for case in "${UNWRITABLE[@]}"; do
  IFS='|' read -r run setup reason note skip <<<"$case"
  if [ -n "$skip" ]; then echo "skipped: $run $skip"; continue; fi
  play "$run" "$setup"
  "undo_$setup"
  unwritten_caches "$run" "$reason" "$note"
done

# On failure the last game's output is shown as always; the earlier runs'
# are shown here.
if [ "$E2E_FAILED" -ne 0 ]; then
  for run in "${RUNS[@]}"; do
    echo "--- $run: standard output, the last 40 lines but the ticks ---"
    grep -vx tick "$E2E_DIR/$run.log" 2>/dev/null | tail -n 40
    echo "--- $run: standard error ---"
    cat "$E2E_DIR/$run.stderr" 2>/dev/null
  done
fi
finish
