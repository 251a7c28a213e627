#!/usr/bin/env bash
# Checks a built quox .deb: its control data names the package, its section
# and the run-time libraries it depends on; it holds the program, the
# pictures, the desktop entry and the icons; and the program unpacked from it
# runs from an unrelated folder and finds its pictures in its own share folder.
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

dpkg-deb -c "$deb" | awk '{print $NF}' >"$work/contents"
holds() { grep -qx "./usr/$1" "$work/contents"; }
for f in bin/quox share/applications/quox.desktop share/quox/instrux/title.ppm share/quox/ppm/gameover.ppm \
         share/quox/ppm/earth.ppm share/quox/sounds/bolt.flac share/quox/sounds/engine.flac; do
  check "holds /usr/$f" holds "$f"
done
for size in 16 22 24 32 48 64 128 256; do
  check "holds the ${size}x$size icon" holds "share/icons/hicolor/${size}x$size/apps/quox.png"
done

dpkg-deb -x "$deb" "$work/root"
mkdir "$work/elsewhere"
unpacked_runs() {
  local help
  [ "$(cd "$work/elsewhere" && env -u DISPLAY "$work/root/usr/bin/quox" --version)" = "Quox $(field Version)" ] &&
    help=$(cd "$work/elsewhere" && env -u DISPLAY XDG_CACHE_HOME="$work/cache" "$work/root/usr/bin/quox" --help) &&
    grep -q "ppm/\*\.ppm in $work/root/usr/share/quox\$" <<<"$help"
}
check "the unpacked program gives its version and finds its share folder" unpacked_runs

echo "$failed failed"
[ "$failed" -eq 0 ]
