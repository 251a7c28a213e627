#!/usr/bin/env bash
# Plays the game at random for a while and checks that it stays alive,
# responsive and flat in memory (tests/e2e/test_soak.sh; ./test.sh runs a
# short one). Needs a build (./test.sh or ./run.sh makes one).
#
#   ./soak.sh [MINUTES] [SEED]     default 60 minutes, a seed from the clock
#
# The seed is printed first; it chooses the random play and the game's
# universes, so giving it again replays the same start (the timing of the
# input against the game's ticks still differs from run to run).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
[ -x "$root/build/quox" ] || { echo "soak.sh: no build/quox; run ./test.sh or ./run.sh first" >&2; exit 1; }
export QUOX_SOAK_MINUTES="${1:-60}"
export QUOX_SOAK_SEED="${2:-$(( 10#$(date +%N) % 32768 ))}"
exec "$root/tests/with-xvfb.sh" --own bash "$root/tests/e2e/test_soak.sh" "$root/build"
