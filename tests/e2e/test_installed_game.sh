#!/usr/bin/env bash
# The installed game: `cmake --install` into a temporary prefix holds the
# program, every picture, the desktop entry and the icons; the program answers
# --help, --version and a bad option without opening a window; started from an
# unrelated folder it shows the title page read from its share folder, plays,
# and leaves that folder as it found it, its caches going to XDG_CACHE_HOME;
# started from inside its share folder it writes nothing there.
source "$(dirname "$0")/lib.sh" "$1"

prefix="$E2E_DIR/prefix"
start="$E2E_DIR/start"   # the folder the player starts the game from
home="$E2E_DIR/home"
cache="$E2E_DIR/xdg-cache"
mkdir -p "$start" "$home"
quox="$prefix/bin/quox"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$E2E_BUILD/CMakeCache.txt")
# The prefix as a literal inside a grep -E pattern: every character that is
# not a letter, digit, '_', '/' or '-' goes into a bracket of its own.
prefix_re=$(printf '%s' "$prefix" | sed 's/[^a-zA-Z0-9_/-]/[&]/g')
cache_re=$(printf '%s' "$cache/quox" | sed 's/[^a-zA-Z0-9_/-]/[&]/g')

installed() { cmake --install "$E2E_BUILD" --prefix "$prefix" >"$E2E_DIR/install.log" 2>&1; }
check "cmake --install into a temporary prefix" installed

# ---------------------------------------------------------------- the files
check "the program is bin/quox" [ -x "$quox" ]

picture_list() { (cd "$1" && find instrux ppm -type f -name '*.ppm' | sort); }
same_pictures() {
  local built shared f
  built=$(picture_list "$E2E_BUILD")
  shared=$(picture_list "$prefix/share/quox")
  [ -n "$built" ] && [ "$built" = "$shared" ] || return 1
  for f in $built; do cmp -s "$E2E_BUILD/$f" "$prefix/share/quox/$f" || return 1; done
  printf '%s\n' "$built" | grep -qx 'instrux/title.ppm'
}
check "every picture of the build, byte for byte, under share/quox" same_pictures
same_sounds() {
  local built; built=$(cd "$E2E_BUILD" && find sounds -name '*.flac' | sort)
  [ -n "$built" ] && [ "$built" = "$(cd "$prefix/share/quox" && find sounds -type f | sort)" ] &&
    (cd "$E2E_BUILD" && for f in $built; do cmp -s "$f" "$prefix/share/quox/$f" || exit 1; done)
}
check "every sound of the build, byte for byte, under share/quox" same_sounds
same_music() {
  local built; built=$(cd "$E2E_BUILD" && find music -name '*.ogg' | sort)
  [ "$(printf '%s\n' "$built" | wc -l)" -eq 3 ] && [ "$built" = "$(cd "$prefix/share/quox" && find music -type f | sort)" ] &&
    (cd "$E2E_BUILD" && for f in $built; do cmp -s "$f" "$prefix/share/quox/$f" || exit 1; done)
}
check "every piece of music of the build, byte for byte, under share/quox" same_music

desktop="$prefix/share/applications/quox.desktop"
desktop_valid() { [ -z "$(desktop-file-validate "$desktop" 2>&1)" ]; }
check "desktop entry valid under desktop-file-validate" desktop_valid
desktop_entry() {
  grep -qx 'Exec=quox' "$desktop" && grep -qx 'Icon=quox' "$desktop" &&
    grep -Eqx 'Categories=(.*;)?Game;.*' "$desktop"
}
check "desktop entry starts quox, shows its icon, category Game" desktop_entry
share_docs() {
  local f
  for f in man/man6/quox.6.gz doc/quox/copyright doc/quox/changelog.gz metainfo/io.github.quox.metainfo.xml; do
    [ -s "$prefix/share/$f" ] || return 1
  done
}
check "the manual page, licence, changelog and AppStream data under share/" share_docs

# Each size: a square RGBA picture, (nearly) see-through at the corner, solid
# in the middle.
icon_ok() {
  local png="$prefix/share/icons/hicolor/$1x$1/apps/quox.png"
  [ -f "$png" ] &&
    [ "$(identify -format '%m %w %h %[channels]' "$png")" = "PNG $1 $1 srgba" ] &&
    [ "$(convert "$png" -format '%[fx:p{0,0}.a < 0.1] %[fx:p{w/2,h/2}.a]' info:)" = "1 1" ]
}
for size in 16 22 24 32 48 64 128 256; do
  check "icon ${size}x$size" icon_ok "$size"
done

# ---------------------------------------------------------------- the options
# No DISPLAY: a program that opened a window would fail instead of exiting 0.
run_quox() { # run_quox NAME ARGS...: exit code to NAME.rc, output to NAME.out/.err
  local name="$1"; shift
  (cd "$start" && env -u DISPLAY HOME="$home" XDG_CACHE_HOME="$cache" "$quox" "$@" \
    >"$E2E_DIR/$name.out" 2>"$E2E_DIR/$name.err"; echo $? >"$E2E_DIR/$name.rc")
}
answers() { # answers NAME RC: the exit code was RC
  [ "$(cat "$E2E_DIR/$1.rc")" = "$2" ]
}

run_quox help --help
help_text() {
  local out="$E2E_DIR/help.out"
  answers help 0 && [ ! -s "$E2E_DIR/help.err" ] && head -n1 "$out" | grep -q '^Usage: quox' &&
    grep -q 'Esc' "$out" && grep -q "ppm/\*\.ppm in $prefix/share/quox\$" "$out" &&
    grep -q "\*\.voxels in $cache/quox\$" "$out"
}
check "--help: usage naming the share folder and XDG cache, exit 0" help_text
check "--help creates no cache folder" [ ! -e "$cache" ]

run_quox version --version
check "--version: 'Quox $version', exit 0" eval \
  'answers version 0 && [ "$(cat "$E2E_DIR/version.out")" = "Quox $version" ] && [ ! -s "$E2E_DIR/version.err" ]'

run_quox bad --no-such-option
bad_option() {
  local err="$E2E_DIR/bad.err"
  answers bad 2 && [ ! -s "$E2E_DIR/bad.out" ] &&
    [ "$(head -n1 "$err")" = "quox: unknown option '--no-such-option'" ] &&
    sed -n 2p "$err" | grep -q '^Usage: quox'
}
check "bad option: one line and the usage on stderr, exit 2" bad_option

no_xdg_help() {
  local out
  out=$(cd "$start" && env -u DISPLAY -u XDG_CACHE_HOME HOME="$home" "$quox" --help) &&
    grep -q "\*\.voxels in $home/\.cache/quox\$" <<<"$out"
}
check "without XDG_CACHE_HOME the caches go to ~/.cache/quox" no_xdg_help
# Where the player stands never decides: the build folder, with its
# instrux/ and ppm/, is not taken for the installed program's own.
build_help() {
  local out
  out=$(cd "$E2E_BUILD" && env -u DISPLAY HOME="$home" XDG_CACHE_HOME="$cache" "$quox" --help) &&
    grep -q "ppm/\*\.ppm in $prefix/share/quox\$" <<<"$out" &&
    grep -q "\*\.voxels in $cache/quox\$" <<<"$out"
}
check "started in a folder holding instrux/ and ppm/, it still uses its share folder and XDG" build_help
# The build's own program decides by its own folder, wherever it starts.
build_program_help() {
  local out
  out=$(cd "$start" && env -u DISPLAY "$E2E_BUILD/quox" --help) &&
    grep -q "ppm/\*\.ppm in $E2E_BUILD\$" <<<"$out" &&
    grep -q "\*\.voxels in $E2E_BUILD\$" <<<"$out"
}
check "the build's program started elsewhere keeps to the build folder" build_program_help
check "the options left the start folder and home empty" eval '[ -z "$(ls -A "$start")$(ls -A "$home")" ]'

# ---------------------------------------------------------------- a game
launch_installed() {
  (cd "$start" && exec env HOME="$home" XDG_CACHE_HOME="$cache" "$quox" --window -geometry 800x600 >"$E2E_LOG" 2>"$E2E_DIR/stderr.log") &
  E2E_PID=$!
}
launch_installed
wait_for_window launch_installed

check "the six pictures come from the share folder" \
  wait_for_line "^bitmap $prefix_re/share/quox/ppm/gameover\.ppm \([0-9]+,[0-9]+\) loaded successfully$" 20
check "the effects come from the share folder" \
  wait_for_line "^17 sounds loaded from $prefix_re/share/quox/sounds\$" 20
check "the music is found in the share folder (no line about it)" eval \
  '! grep -q "music" "$E2E_LOG"'
check "exactly six bitmap lines, all from the share folder" eval \
  '[ "$(count_lines "^bitmap $prefix_re/share/quox/.* loaded successfully$")" -eq 6 ] &&
   [ "$(count_lines "^bitmap ")" -eq 6 ]'

# The title page is drawn with its lower left corner 59 px in from the left
# of the main view and 1 px above its bottom (window pixels).
title_shown() {
  local shot ref="$E2E_DIR/title_ref.png" page="$E2E_DIR/title_page.png"
  shot=$(screenshot title)
  convert "$(plan_picture "$prefix/share/quox/instrux/title.ppm" 540 540)" -flip "$ref"
  convert "$shot" -crop "540x540+$((59 + E2E_ORIGIN))+$((1 + E2E_ORIGIN))" +repage "$page"
  [ "$(compare -metric AE -fuzz 3% "$page" "$ref" null: 2>&1)" -lt 2916 ]  # under 1 % of the page
}
check "the title page shows" wait_until "$E2E_LIMIT" title_shown

press e
check "a game starts with every texture from the share folder" eval \
  'wait_for_line "^[0-9]+ textures loaded\.$" 90 && wait_for_line "^tick$" 30 &&
   [ "$(count_lines "^Texture $prefix_re/share/quox/ppm/earth\.ppm loaded")" -eq 1 ] &&
   [ "$(count_lines "^error loading")" -eq 0 ]'

press Escape
check "Escape ends the game with code 0" exits_with 0 30
check "nothing was written in the start folder" eval '[ -z "$(ls -A "$start")" ]'
check "nothing was written in home (XDG_CACHE_HOME is set)" eval '[ -z "$(ls -A "$home")" ]'
# Shape caches, once the game writes them, belong in the XDG cache folder.
check "no voxel cache outside XDG_CACHE_HOME/quox" eval \
  '[ -z "$(find "$E2E_DIR" -name "*.voxels" ! -path "$cache/quox/*")" ]'

# ---------------------------------------------------------------- caches kept
# The first game found no map and scanned each shape; it wrote every map it
# read to XDG_CACHE_HOME/quox, whole. The next start reads them all from
# there and scans nothing.
# (A cache named for a later rule of its map, EvilEye.v2, keeps that name.)
map_names() { # map_names LOG VERB: the shapes whose maps LOG says were read/written there
  sed -n "s#^$2 $cache_re/\([A-Za-z0-9.]*\)\.voxels\$#\1#p" "$1" | sort | xargs
}
cp "$E2E_LOG" "$E2E_DIR/first.log"
first_maps=$(map_names "$E2E_DIR/first.log" "reading voxel map from")
maps_written() {
  local shape
  [ -n "$first_maps" ] && [ "$(count_lines '^reading voxel map from ')" -eq "$(wc -w <<<"$first_maps")" ] &&
    [ "$(map_names "$E2E_DIR/first.log" "writing voxel map to")" = "$first_maps" ] &&
    [ "$(count_lines '^no file\.\.\.scanning\.\.\.\.')" -eq "$(wc -w <<<"$first_maps")" ] || return 1
  for shape in $first_maps; do
    [ "$(stat -c %s "$cache/quox/$shape.voxels")" -eq 1600 ] || return 1
  done
}
check "the first game scanned its shapes ($first_maps) and kept their maps in XDG_CACHE_HOME/quox" maps_written

launch_installed
wait_for_window launch_installed
check "the title page shows again" wait_until "$E2E_LIMIT" title_shown
press e
check "a second game starts" eval 'wait_for_line "^[0-9]+ textures loaded\.$" 90 && wait_for_line "^tick$" 30'
maps_read() {
  [ "$(map_names "$E2E_LOG" "reading voxel map from")" = "$first_maps" ] &&
    [ "$(count_lines '^reading voxel map from ')" -eq "$(wc -w <<<"$first_maps")" ] &&
    [ "$(count_lines 'scanning|^no file|^writing voxel map|voxel map file')" -eq 0 ]
}
check "the second start reads every map from XDG_CACHE_HOME/quox and scans nothing" maps_read
press Escape
check "the second game ends with code 0" exits_with 0 30
check "still nothing in the start folder or home" eval '[ -z "$(ls -A "$start")$(ls -A "$home")" ]'

# ---------------------------------------------------------------- in its share folder
# Started from inside its own share folder (cd /usr/share/quox && quox), the
# installed game still reads its caches from XDG_CACHE_HOME, finds its best
# scores in XDG_DATA_HOME and writes nothing where it stands.
share="$prefix/share/quox"
share_listing() { (cd "$share" && find . -printf '%p %s %T@\n' | sort); }
share_before=$(share_listing)
data="$E2E_DIR/xdg-data"
launch_in_share() {
  (cd "$share" && exec env HOME="$home" XDG_CACHE_HOME="$cache" XDG_DATA_HOME="$data" "$quox" --window \
    -geometry 800x600 >"$E2E_LOG" 2>"$E2E_DIR/stderr.log") &
  E2E_PID=$!
}
launch_in_share
wait_for_window launch_in_share
check "started in its share folder, the title page shows" wait_until "$E2E_LIMIT" title_shown
press e
check "a game starts from the caches in XDG_CACHE_HOME/quox, scanning nothing" eval \
  'wait_for_line "^tick$" 90 && [ "$(map_names "$E2E_LOG" "reading voxel map from")" = "$first_maps" ] &&
   [ "$(count_lines "scanning|^no file|^writing voxel map|voxel map file|Permission denied")" -eq 0 ]'
press Escape
check "the game in its share folder ends with code 0" exits_with 0 30
check "nothing was written into the share folder it stood in" eval '[ "$(share_listing)" = "$share_before" ]'

finish
