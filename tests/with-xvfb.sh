#!/usr/bin/env bash
# Runs one command under a private Xvfb server (key auto-repeat and focus are
# server-wide, so each test process gets its own). The server picks a free
# display number itself, so parallel runs never race for one.
set -u
fifo=$(mktemp -u); mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$fifo" 2>/dev/null &
xpid=$!
read -r -t 30 num <"$fifo"; rm -f "$fifo"
if [ -z "${num:-}" ]; then echo "with-xvfb: Xvfb did not start" >&2; kill $xpid 2>/dev/null; exit 1; fi
export DISPLAY=":$num"
"$@"; rc=$?
kill $xpid 2>/dev/null; wait $xpid 2>/dev/null
exit $rc
