#!/usr/bin/env bash
# Fuzzes the game's file readers with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer: the picture reader (ppm), the voxel-cache
# reader (voxel_map), the best-scores reader (scores), the settings reader
# (settings) and the replay reader (replay). Not part of ./test.sh; run it
# when the readers change.
#
#   ./fuzz.sh [SECONDS] [TARGET...]    SECONDS per target, default 120;
#                                      targets: ppm voxel_map scores settings
#                                      replay (default all)
#
# Builds with clang into build/fuzz, starts from the seed files the picture
# generator makes (quoxpics --fuzz-seeds) plus what earlier runs found
# (build/fuzz/corpus/TARGET), and prints the executions of each run. A fault
# stops its target and leaves the input as build/fuzz/crash-* (or leak-*,
# timeout-*, oom-*); replay it with build/fuzz/tests/fuzz/fuzz_TARGET FILE.
# Every such input belongs in the unit tests once the fault is fixed.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
seconds="${1:-120}"
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(ppm voxel_map scores settings replay)

source "$root/tools/prepare.sh"
QUOX_PACKAGES+=(clang)
quox_install_packages

out="$root/build/fuzz"
launcher=()
command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DQUOX_FUZZ=ON -DBUILD_TESTING=OFF "${launcher[@]}" >/dev/null
cmake --build "$out" --parallel "$(nproc)" --target quoxpics $(printf 'fuzz_%s ' "${targets[@]}")

rm -rf "$out/seeds"
"$out/tools/quoxpics" --fuzz-seeds "$out/seeds"
# The scores tables to start from: a full one, one with every kind of line.
mkdir -p "$out/seeds/scores"
{
  printf '# Quox best scores\nquox-scores 1\n'
  for i in 9 8 7 6 5 4 3 2 1 0; do printf '%d Earth 2024-05-0%dT14:03:22Z\n' $((i * 1250)) $((i % 9 + 1)); done
} >"$out/seeds/scores/full"
printf '# mine\n\nquox-scores 1\n-2147483648 Jupiter 1970-01-01T00:00:00Z replay\n2147483647 Earth 9999-12-31T23:59:59Z\n' \
  >"$out/seeds/scores/edges"
# The settings to start from: every key, and unknown keys beside them.
mkdir -p "$out/seeds/settings"
printf '# Quox settings\nquox-settings 1\neffects_volume = 100\nmusic_volume = 0\nsound = off\nmouse_sensitivity = 400\ninvert_vertical = yes\ngamepad_dead_zone = 50\nfull_screen = no\n' \
  >"$out/seeds/settings/every"
printf 'quox-settings 1\nlater_key=9\n  sound =on \nfuture = a = b\n\n# end\n' >"$out/seeds/settings/unknown"
# The replays to start from: the golden ones.
mkdir -p "$out/seeds/replay"
cp "$root"/tests/replays/*.replay "$out/seeds/replay/"
# Each input goes through a file; on a RAM disk that costs microseconds.
scratch_parent=/dev/shm
[ -d "$scratch_parent" ] && [ -w "$scratch_parent" ] || scratch_parent="${TMPDIR:-/tmp}"
export QUOX_FUZZ_DIR="$(mktemp -d "$scratch_parent/quox-fuzz.XXXXXX")"
trap 'rm -rf "$QUOX_FUZZ_DIR"' EXIT

failed=0
for target in "${targets[@]}"; do
  case "$target" in
    ppm) seeds="$out/seeds/ppm"; options=(-max_len=4096 "-dict=$root/tests/fuzz/ppm.dict") ;;
    voxel_map) seeds="$out/seeds/voxels"; options=(-max_len=1700) ;;
    scores) seeds="$out/seeds/scores"; options=(-max_len=4200) ;;
    settings) seeds="$out/seeds/settings"; options=(-max_len=8300) ;;
    replay) seeds="$out/seeds/replay"; options=(-max_len=32768) ;;
    *) echo "fuzz.sh: no target $target (ppm, voxel_map, scores, settings, replay)" >&2; exit 2 ;;
  esac
  corpus="$out/corpus/$target"
  mkdir -p "$corpus"
  log="$out/$target.log"
  echo "== fuzz_$target for ${seconds}s (log: $log)"
  rc=0
  (cd "$out" && "$out/tests/fuzz/fuzz_$target" "${options[@]}" -max_total_time="$seconds" -timeout=10 \
     -rss_limit_mb=2048 -print_final_stats=1 "$corpus" "$seeds") >"$log" 2>&1 || rc=$?
  runs=$(awk '/stat::number_of_executed_units/ { print $2 }' "$log")
  speed=$(awk '/stat::average_exec_per_sec/ { print $2 }' "$log")
  echo "fuzz_$target: ${runs:-?} executions (${speed:-?} a second), corpus $(ls "$corpus" | wc -l) files"
  if [ "$rc" -ne 0 ]; then
    failed=1
    echo "fuzz_$target FOUND A FAULT (exit code $rc):"
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|reader broke|artifact_prefix|Test unit written)' "$log" || tail -n 30 "$log"
  fi
done
exit "$failed"
