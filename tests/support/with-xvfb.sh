#!/usr/bin/env bash
# Runs a command on a private Xvfb display. Xvfb picks the display number itself
# (-displayfd), so test programs running in parallel never race for one.
set -u
# Gtk-CRITICAL assertions, the toolkit's warnings about a widget given less room than it
# draws in (a control squeezed or cut by its dialog's layout), and pixman's "*** BUG ***"
# reports ("In pixman_...: Invalid rectangle").
toolkit_faults='Gtk-CRITICAL|Gtk-WARNING \*\*: [0-9:.]+: Negative content (width|height)|In pixman_[a-z0-9_]+: |_pixman_log_error'
# The screen's size and depth; KXTEST_SCREEN sets another for a test of a smaller screen.
screen=${KXTEST_SCREEN:-1920x1080x24}
tmp=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb=$!
for _ in $(seq 1 200); do
  [ -s "$tmp/display" ] && break
  sleep 0.05
done
if ! [ -s "$tmp/display" ]; then
  echo "Xvfb did not start:" >&2
  cat "$tmp/xvfb.log" >&2
  kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
  exit 1
fi
export DISPLAY=":$(head -n1 "$tmp/display")"
# A runtime folder of the test's own: the accessibility bus's socket is named after the display
# there, and a bus left over from another test of a display of the same number deletes it as it
# ends, so that a program started later never joins the test's bus.
mkdir -m 700 "$tmp/run"
export XDG_RUNTIME_DIR="$tmp/run"
# The test's stderr passes through unchanged and is kept: a toolkit assertion or a pixman bug
# report means the program misused the toolkit, which fails the test even when its checks
# passed.
{ "$@" 2>&1 1>&3 3>&- | tee "$tmp/stderr" >&2; rc=${PIPESTATUS[0]}; } 3>&1
grep -E "$toolkit_faults" "$tmp/stderr" >"$tmp/faults"
if [ -s "$tmp/faults" ]; then
  echo "with-xvfb.sh: the test printed toolkit faults:" >&2
  # Counted once per message: the process id and the time stamp set the lines apart.
  sed -E 's/^\([^)]*\): //; s/\*\*: [0-9:.]+: /**: /' "$tmp/faults" | sort | uniq -c >&2
  [ "$rc" -ne 0 ] || rc=1
fi
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$tmp"
exit $rc
