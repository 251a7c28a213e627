#!/usr/bin/env bash
# Runs a command on an X display. With --own, or when DISPLAY is unset, it
# starts a private Xvfb (display number chosen by the server itself, so
# parallel tests never collide) and stops it afterwards. Its screen is
# 1024x768 unless QUOX_XVFB_SCREEN gives another size (WxH).
#
# -noreset: by default an X server resets when its last client leaves, and a
# client connecting during the reset is turned away. The end-to-end tests
# look for the window with short-lived xdotool clients while the game is
# still connecting, so without it the game now and then failed to open the
# display.
set -u
own=0
if [ "${1:-}" = "--own" ]; then own=1; shift; fi
if [ $own -eq 0 ] && [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
command -v Xvfb >/dev/null || { echo "with-xvfb: Xvfb is not installed" >&2; exit 1; }
fifo=$(mktemp -u /tmp/quox-xvfb.XXXXXX)
mkfifo "$fifo"
screen="${QUOX_XVFB_SCREEN:-1024x768}"
Xvfb -displayfd 3 -noreset -screen 0 "${screen}x24" -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xpid=$!
read -r -t 60 num <"$fifo"
rm -f "$fifo"
if [ -z "${num:-}" ]; then
  echo "with-xvfb: Xvfb did not start" >&2
  kill $xpid 2>/dev/null
  exit 1
fi
export DISPLAY=":$num"
"$@"
rc=$?
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
exit $rc
