#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (Debug, AddressSanitizer and
# UndefinedBehaviorSanitizer, warnings as errors) and runs every test; GUI tests on Xvfb. Then
# scripts/test-release.sh builds the Release program and tries it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
# The browser tests drive the system's Chromium through playwright-core from npm; nothing may
# download a browser. The program's own SWF player comes from npm too, and so does the program
# that writes the decks the PowerPoint import tests read. `npm ci` starts from an
# empty tree, so it runs only when the lockfile differs from the one last installed
# (PELLORA_SKIP_NPM=1 skips it altogether).
export PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1
for dir in "$root/runtime/swfplayer" "$root/runtime/flvplayer" "$root/tests/templates/html5" \
  "$root/tests/export/office/powerpoint/decks"; do
  stamp="$dir/node_modules/.pellora-installed-lock"
  if [ "${PELLORA_SKIP_NPM:-0}" != 1 ] && ! cmp -s "$dir/package-lock.json" "$stamp"; then
    (cd "$dir" && npm ci --no-audit --no-fund)
    cp "$dir/package-lock.json" "$stamp"
  fi
done
build="$root/build/test"
# Depend mode takes the headers from the compiler's dependency file instead of running the
# preprocessor a second time, which a cold cache would pay on every file.
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
# Line tables are all the sanitizers' reports need; full debug information costs a fifth of
# the compile time and most of the link time.
# LLVM's linker links the two hundred sanitized test programs in a quarter of the time GNU
# ld takes; the Release program keeps the system linker.
fast_link=-fuse-ld=lld
# Each of the three hundred programs carries its own copy of the libraries, 15 GB in all:
# compressed line tables and no position-independent relocations take a quarter of that
# off, on a disk other builds share. The sanitizers' symbolizer reads compressed sections.
small_link="$fast_link -Wl,--compress-debug-sections=zlib"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1 \
  -DCMAKE_EXE_LINKER_FLAGS="$small_link -no-pie" -DCMAKE_SHARED_LINKER_FLAGS="$small_link" \
  -DCMAKE_MODULE_LINKER_FLAGS="$small_link" \
  -DPELLORA_TESTS=ON -DPELLORA_BENCH=ON -DPELLORA_SANITIZE=ON -DPELLORA_WERROR=ON
cmake --build "$build"
jobs=$(nproc)
status=0
ctest --test-dir "$build" --output-on-failure -j "$jobs" "$@" || status=$?
# Then the program as users get it, whatever the sanitized run found (PELLORA_SKIP_RELEASE=1
# leaves it out).
if [ "${PELLORA_SKIP_RELEASE:-0}" != 1 ]; then
  "$root/scripts/test-release.sh" || status=$?
fi
exit $status
