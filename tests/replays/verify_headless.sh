#!/usr/bin/env bash
# Checks a replay the way a machine with no screen does: `quox --replay FILE
# --verify` with no display (DISPLAY and WAYLAND_DISPLAY unset) and no sound
# backend chosen, from a fresh copy of the game holding its pictures but no
# shape caches, so that the first start makes them. It must match its
# recording (exit 0, its "replay ended" line), write the shapes' caches into
# the copy, and leave the sound alone (no ALSA probe on standard error).
# Usage: verify_headless.sh QUOX REPLAY [EXTRA_ENV=VALUE...]
set -u
quox="${1:?quox binary}"
replay="$(cd "$(dirname "${2:?replay}")" && pwd)/$(basename "$2")"
shift 2
build="$(cd "$(dirname "$quox")" && pwd)"
work="$(mktemp -d /tmp/quox-headless.XXXXXX)"
trap 'rm -rf "$work"' EXIT
cp "$quox" "$work/quox"
# The pictures of the build the program belongs to (the sanitizer build
# reads the plain build's, one folder up).
for pictures in ppm instrux; do
  if [ -d "$build/$pictures" ]; then ln -s "$build/$pictures" "$work/$pictures"
  elif [ -d "$build/../$pictures" ]; then ln -s "$(cd "$build/.." && pwd)/$pictures" "$work/$pictures"
  fi
done
failed=0
check() { # check "description" command...
  local what="$1"; shift
  if "$@"; then echo "ok: $what"; else echo "FAIL: $what"; failed=$((failed + 1)); fi
}

check "no shape caches before the start" bash -c '! ls "$1"/*.voxels >/dev/null 2>&1' _ "$work"
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY -u ALSOFT_DRIVERS -u ALSOFT_CONF "$@" \
  ./quox --replay "$replay" --verify) >"$work/out.txt" 2>"$work/err.txt"
status=$?
check "--verify exits with 0 (it was $status)" [ "$status" = 0 ]
check "it ends on the recording's score and checksum" grep -q '^replay ended: score -\?[0-9]*, checksum [0-9a-f]\{16\}$' "$work/out.txt"
check "it did not diverge" bash -c '! grep -q "diverged" "$1"' _ "$work/out.txt"
check "the first start made the shapes' caches" bash -c 'ls "$1"/*.voxels >/dev/null 2>&1' _ "$work"
check "no sound device was opened" bash -c '! grep -q "ALSA" "$1"' _ "$work/err.txt"
if [ "$failed" -ne 0 ]; then
  echo "--- standard output (last 30 lines) ---"
  tail -n 30 "$work/out.txt"
  echo "--- standard error (last 30 lines) ---"
  tail -n 30 "$work/err.txt"
fi
echo "$failed failed"
[ "$failed" -eq 0 ]
