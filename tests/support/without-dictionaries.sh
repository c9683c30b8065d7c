#!/usr/bin/env bash
# Runs a command where the spelling library finds no dictionary at all: in a private user and
# mount namespace its provider folders are covered by an empty one. Exits 77 (skipped) where the
# system grants no such namespace.
set -u
if ! unshare -rm true 2>/dev/null; then
  echo "without-dictionaries.sh: no private mount namespace on this system" >&2
  exit 77
fi
empty=$(mktemp -d)
KXTEST_EMPTY="$empty" unshare -rm bash -c '
  for dir in /usr/lib/*/enchant-2 /usr/lib/enchant-2 /usr/share/hunspell /usr/share/myspell; do
    [ -d "$dir" ] && { mount --bind "$KXTEST_EMPTY" "$dir" || exit 1; }
  done
  exec "$@"' bash "$@"
rc=$?
rmdir "$empty"
exit $rc
