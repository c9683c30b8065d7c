#!/usr/bin/env bash
# Builds Pellora as users get it (Release, the heavy libraries bound on first use, warnings as
# errors) with the test programs that walk into each of those features, and runs them (CTest
# label "release"): a broken stub, a library missing at run time or a warning of the
# optimiser fails here. scripts/test.sh runs it after the sanitized tests; the dependencies
# and npm packages are those it installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Apart from scripts/run.sh's folder, whose configuration builds no tests.
build=${PELLORA_RELEASE_BUILD:-$root/build/release-test}
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPELLORA_TESTS=ON -DPELLORA_BENCH=OFF -DPELLORA_SANITIZE=OFF -DPELLORA_WERROR=ON
# The program and the chosen test programs only.
cmake --build "$build" --target pellora_release_tests
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L release "$@"
