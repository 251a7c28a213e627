#!/usr/bin/env bash
# Runs a command on an X display. With --own, or when DISPLAY is unset, it
# starts a private Xvfb (display number chosen by the server itself, so
# parallel tests never collide) and stops it afterwards. A server that names
# a display nobody can open (servers of other test runs starting at the same
# moment can get in each other's way) is replaced by a fresh one.
set -u
own=0
if [ "${1:-}" = "--own" ]; then own=1; shift; fi
if [ $own -eq 0 ] && [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is not installed" >&2; exit 1; }

# Starts Xvfb; sets xpid and num, or fails.
start_xvfb() {
  local fifo
  fifo=$(mktemp -u /tmp/quox-xvfb.XXXXXX)
  mkfifo "$fifo"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
  xpid=$!
  num=""
  read -r -t 60 num <"$fifo"
  rm -f "$fifo"
  if [ -n "$num" ] && xdpyinfo -display ":$num" >/dev/null 2>&1; then
    return 0
  fi
  kill $xpid 2>/dev/null
  wait $xpid 2>/dev/null
  return 1
}

started=0
for attempt in 1 2 3; do
  if start_xvfb; then started=1; break; fi
done
if [ $started -eq 0 ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  exit 1
fi
export DISPLAY=":$num"
"$@"
rc=$?
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
exit $rc
