#!/bin/sh
# Every function a program imports from a library of a lazily bound group must be named in
# that group's list: the program built with lazy binding links stubs from the lists alone, so
# one left out breaks its link (the sanitized build here links the libraries directly).
# Usage: check-lists.sh <program linked directly> <syms file>...
set -eu
program=$1
shift
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
nm -D --undefined-only "$program" | awk '{print $NF}' | sed 's/@.*//' | sort -u >"$tmp/imports"
# Not on a user's PATH on every system.
ldconfig=$(command -v ldconfig || echo /sbin/ldconfig)
status=0
for syms in "$@"; do
    : >"$tmp/defined"
    for soname in $(sed -n 's/^@//p' "$syms"); do
        path=$("$ldconfig" -p | awk -v l="$soname" '$1 == l { print $NF; exit }')
        if [ -z "$path" ]; then
            echo "$syms: $soname is not installed"
            status=1
            continue
        fi
        nm -D --defined-only "$path" | awk '{print $NF}' | sed 's/@.*//' >>"$tmp/defined"
    done
    grep -v '^[@#]' "$syms" | sed '/^[[:space:]]*$/d' | sort -u >"$tmp/listed"
    sort -u "$tmp/defined" | comm -12 "$tmp/imports" - | comm -23 - "$tmp/listed" >"$tmp/missing"
    if [ -s "$tmp/missing" ]; then
        echo "$syms lacks functions the program calls:"
        sed 's/^/  /' "$tmp/missing"
        status=1
    fi
done
exit $status
