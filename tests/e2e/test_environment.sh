#!/usr/bin/env bash
# The game changes its own environment only while no thread of its own runs
# beside the main one: the sound's mixer, the music's feeder and the pads'
# threads read the environment, and a change under a reader is undefined.
# A watcher preloaded into the game says every change made later; with the
# sound on (OpenAL's null backend mixes on a thread of its own) and the pads
# looked for, a run from the title pages into a game and out says nothing.
source "$(dirname "$0")/lib.sh" "$1"

watcher="$E2E_BUILD/tests/libsetenv_watch.so"
check "the watcher is built" [ -f "$watcher" ]
export ALSOFT_DRIVERS=null
export LD_PRELOAD="$watcher"
start_game
unset LD_PRELOAD
check "the title pages are up" wait_for_line '^bitmap ppm/gameover\.ppm'
check "a game starts" start_universe e
settle
press Escape
check "Esc quits" exits_with 0
check "no change of the environment while the game's threads ran" \
  bash -c '! grep -q "^setenv" "$1" || { cat "$1"; false; }' _ "$E2E_ERR"
finish
