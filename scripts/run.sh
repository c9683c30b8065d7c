#!/usr/bin/env bash
# Installs what is missing, builds Pellora (Release) and starts it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The SWF player that plays Flash outputs and the template preview, and the FLV reader of the
# Flash video page, from npm with their lockfiles; `npm ci` runs only when a lockfile differs
# from the one last installed.
for dir in "$root/runtime/swfplayer" "$root/runtime/flvplayer"; do
  if ! cmp -s "$dir/package-lock.json" "$dir/node_modules/.pellora-installed-lock"; then
    (cd "$dir" && npm ci --no-audit --no-fund)
    cp "$dir/package-lock.json" "$dir/node_modules/.pellora-installed-lock"
  fi
done
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$root/build/release"
exec "$root/build/release/bin/Pellora" "$@"
