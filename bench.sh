#!/usr/bin/env bash
# Builds Quox and runs its benchmarks: the frame, step, start-up, first-game
# and memory figures in one run of build/bench/bench_quox (a table of the
# figures and their budgets closes it), then the game's processor use over
# 20 s of play. Extra arguments go to the benchmark program (Google
# Benchmark options such as --benchmark_filter=frame/).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/prepare.sh"
quox_install_packages
quox_build "$root"
cd "$root/build"
"$root/tests/with-xvfb.sh" --own ./bench/bench_quox "$@"
"$root/bench/cpu_share.sh" "$root/build"
