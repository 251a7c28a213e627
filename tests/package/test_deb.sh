#!/usr/bin/env bash
# Builds the .deb from a finished build into a temporary folder (a few
# seconds) and checks it with check_deb.sh. Usage: test_deb.sh BUILD_DIR
set -u
build="$(cd "${1:?build directory}" && pwd)"
out="$(mktemp -d /tmp/quox-cpack.XXXXXX)"
trap 'rm -rf "$out"' EXIT
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$out" >"$out/cpack.log" 2>&1; then
  cat "$out/cpack.log"
  echo "FAIL: cpack -G DEB"
  exit 1
fi
debs=("$out"/quox_*.deb)
[ -f "${debs[0]}" ] || { echo "FAIL: cpack made no quox_*.deb"; cat "$out/cpack.log"; exit 1; }
echo "package: $(basename "${debs[0]}"), $(stat -c %s "${debs[0]}") bytes"
bash "$(dirname "$0")/check_deb.sh" "${debs[0]}"
