#!/usr/bin/env bash
# Checks a built quox .deb: its control data names the package, its section
# and the run-time libraries it depends on; it holds the program in
# /usr/games, the pictures, the desktop entry starting that program, the
# icons, the manual page, the licence, the changelog and the AppStream
# metadata, which validates; lintian finds no error in it; and the program
# unpacked from it runs from an unrelated folder and finds its pictures in
# its own share folder.
# Usage: check_deb.sh PATH/quox_<version>_<arch>.deb
set -u
deb="$(cd "$(dirname "${1:?deb file}")" && pwd)/$(basename "$1")"
work="$(mktemp -d /tmp/quox-deb.XXXXXX)"
trap 'rm -rf "$work"' EXIT
failed=0
check() { # check "description" command...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

field() { dpkg-deb -f "$deb" "$1"; }
depends_on() { # depends_on REGEX: some alternative of some dependency matches
  field Depends | tr ',|' '\n\n' | sed 's/^ *//; s/ .*//' | grep -Eqx "$1"
}
echo "Depends: $(field Depends)"
check "package quox in section games" eval '[ "$(field Package)" = quox ] && [ "$(field Section)" = games ]'
check "depends on the C library" depends_on 'libc6'
check "depends on the C++ library" depends_on 'libstdc\+\+6'
check "depends on freeglut" depends_on 'libglut3(\.[0-9]+)?|freeglut3'
check "depends on GLU" depends_on 'libglu1-mesa|libglu1'
check "depends on an OpenGL library" depends_on 'libgl1|libopengl0|libglx0'
check "depends on OpenAL" depends_on 'libopenal1'
check "depends on libsndfile" depends_on 'libsndfile1'
check "depends on FreeType" depends_on 'libfreetype6'
check "depends on the DejaVu fonts the text is drawn in" depends_on 'fonts-dejavu-core'
check "depends on EGL" depends_on 'libegl1'
check "depends on Mesa's EGL, whose surfaceless platform checks replays with no screen" depends_on 'libegl-mesa0'
check "depends on FFmpeg's container library, which writes the videos" depends_on 'libavformat[0-9]+'
check "depends on FFmpeg's codec library" depends_on 'libavcodec[0-9]+'
check "depends on FFmpeg's colour conversion" depends_on 'libswscale[0-9]+'
check "depends on FFmpeg's utilities" depends_on 'libavutil[0-9]+'

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
holds() { grep -qx "./usr/$1" "$work/contents"; }
for f in games/quox share/applications/quox.desktop share/quox/instrux/title.ppm share/quox/ppm/gameover.ppm \
         share/quox/ppm/earth.ppm share/quox/sounds/bolt.flac share/quox/sounds/engine.flac share/quox/music/title.ogg share/quox/music/score.ogg share/quox/music/game_over.ogg share/man/man6/quox.6.gz share/doc/quox/copyright share/doc/quox/changelog.gz \
         share/metainfo/io.github.quox.metainfo.xml; do
  check "holds /usr/$f" holds "$f"
done
check "the program is in /usr/games only" eval '[ "$(grep -x "\./usr/.*/quox" "$work/contents")" = ./usr/games/quox ]'
for size in 16 22 24 32 48 64 128 256; do
  check "holds the ${size}x$size icon" holds "share/icons/hicolor/${size}x$size/apps/quox.png"
done

dpkg-deb -x "$deb" "$work/root"
share="$work/root/usr/share"
desktop_runs_the_game() {
  [ -z "$(desktop-file-validate "$share/applications/quox.desktop" 2>&1)" ] &&
    grep -qx 'Exec=/usr/games/quox' "$share/applications/quox.desktop"
}
check "the desktop entry is valid and starts /usr/games/quox" desktop_runs_the_game
metainfo_valid() {
  local out
  out=$(appstreamcli validate --no-net "$share/metainfo/io.github.quox.metainfo.xml" 2>&1) || { echo "$out"; return 1; }
  grep -q '<launchable type="desktop-id">quox.desktop</launchable>' "$share/metainfo/io.github.quox.metainfo.xml"
}
check "the AppStream metadata validates and launches quox.desktop" metainfo_valid
changelog_current() { # the changelog's newest entry is this version's
  [ "$(gzip -dc "$share/doc/quox/changelog.gz" | head -n1 | sed -n 's/^quox (\([^)]*\)).*/\1/p')" = "$(field Version)" ]
}
check "the changelog's first entry is this version" changelog_current
check "the copyright file is machine-readable and says MIT (Expat)" eval \
  'head -n1 "$share/doc/quox/copyright" | grep -q "^Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" &&
   grep -qx "License: Expat" "$share/doc/quox/copyright"'

# Errors fail the package; warnings and notes are shown for the report.
lintian_clean() {
  local status=0
  lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 || status=$?
  grep -v 'running with root privileges' "$work/lintian.txt" | sed 's/^/  lintian: /'
  [ "$status" -eq 0 ] && ! grep -q '^E: ' "$work/lintian.txt"
}
check "lintian reports no error" lintian_clean
mkdir "$work/elsewhere"
unpacked_runs() {
  local help
  [ "$(cd "$work/elsewhere" && env -u DISPLAY "$work/root/usr/games/quox" --version)" = "Quox $(field Version)" ] &&
    help=$(cd "$work/elsewhere" && env -u DISPLAY XDG_CACHE_HOME="$work/cache" "$work/root/usr/games/quox" --help) &&
    grep -q "ppm/\*\.ppm in $work/root/usr/share/quox\$" <<<"$help"
}
check "the unpacked program gives its version and finds its share folder" unpacked_runs

echo "$failed failed"
[ "$failed" -eq 0 ]
