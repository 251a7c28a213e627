#!/usr/bin/env bash
# Installs what is missing, builds Quox and runs every test. Tests that need
# a display start their own Xvfb, so no desktop is needed.
#
# Two builds. The plain Release build in build/ runs everything: unit, GL,
# end-to-end (the soak and the hostile files among them) and package. The
# sanitizer build in build/sanitize (AddressSanitizer,
# UndefinedBehaviorSanitizer, leak check) runs the unit and GL tests again:
# they reach nearly all of the game's code in a few minutes. The end-to-end
# games stay on the plain build, where they wait on a game running at full
# speed; the sanitizer build's game plays one short soak after them, which
# takes the shell's and the input's paths through the sanitizers.
#
# In order: the plain build; then the plain unit and GL tests, and the
# games (ctest label "games": end-to-end and package), two at a time. Beside them, at the
# lowest priority, the sanitizer build compiles and runs its unit and GL
# tests: it takes only the processor time the tests leave idle (the games
# spend most of theirs waiting on the game's ticks, and they are written to
# hold on a loaded machine). Then, with the machine to themselves, the frame
# and step budgets (label "budgets") and the sanitizer build's soak. The
# sanitizer output follows the games' (also in build/sanitize-tests.log).
# Arguments go to every ctest run (./test.sh -R ppm).
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
source "$root/tools/prepare.sh"
quox_install_packages
quox_build "$root"

sanitize_log="$root/build/sanitize-tests.log"
(
  set -e
  renice -n 19 -p "$BASHPID" >/dev/null
  quox_build_sanitized "$root"
  cd "$root/build/sanitize"
  ctest --output-on-failure --parallel "$(nproc)" -LE games "$@"
) >"$sanitize_log" 2>&1 &
sanitize_pid=$!

failed=0
echo "== plain build: unit and GL tests"
(cd "$root/build" && ctest --output-on-failure --parallel "$(nproc)" -LE 'budgets|games' "$@") || failed=1
echo "== plain build: the games (end-to-end and package)"
# Two games at a time, each on its own X server (ctest's resource "games").
(cd "$root/build" && ctest --output-on-failure --parallel 2 --resource-spec-file "$root/tests/games.resources.json" \
   -L games -LE budgets "$@") || failed=1
echo "== sanitizer build (AddressSanitizer, UndefinedBehaviorSanitizer, leak check): unit and GL tests"
wait "$sanitize_pid" || failed=1
cat "$sanitize_log"
echo "== plain build: the frame and step budgets"
# Frame ratios mean something only on an otherwise quiet machine: the check
# measures when others leave the processors idle, and skips itself when they
# never do for a minute and a half. A figure over its budget is measured
# again in the same run (bench_quox --budget), and the whole check runs
# again, up to three times, before it fails.
(cd "$root/build" && ctest --output-on-failure -L budgets --repeat until-pass:3 "$@") || failed=1
echo "== sanitizer build: a short soak of the game"
(cd "$root/build/sanitize" && ctest --output-on-failure -L games "$@") || failed=1
exit "$failed"
