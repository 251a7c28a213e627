#!/usr/bin/env bash
# Builds Quox and runs its benchmarks: the frame, step, start-up, first-game
# and memory figures in one run of build/bench/bench_quox (a table of the
# figures and their budgets closes it), the speed of checking the golden
# replays (build/bench/bench_verify), then the game's processor use over
# 20 s of play. Extra arguments go to the benchmark program (Google
# Benchmark options such as --benchmark_filter=frame/).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/prepare.sh"
quox_install_packages
quox_build "$root"
cd "$root/build"
# A screen large enough for the frames measured in windows up to 1920 x 1200.
QUOX_XVFB_SCREEN=2048x1536 "$root/tests/with-xvfb.sh" --own ./bench/bench_quox "$@"
# Checking replays needs no screen at all.
./bench/bench_verify
"$root/bench/cpu_share.sh" "$root/build"
