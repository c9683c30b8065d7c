#!/usr/bin/env bash
# Builds Pellora as users get it (Release, the heavy libraries bound on first use, warnings as
# errors) with the test programs that walk into each of those features and every program of
# unit tests, and runs them (CTest labels "release" and "unit"): a broken stub, a library
# missing at run time, a warning of the optimiser or a fault only optimised code shows fails
# here. scripts/test.sh runs it after the sanitized tests; the dependencies
# and npm packages are those it installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Apart from scripts/run.sh's folder, whose configuration builds no tests.
build=${PELLORA_RELEASE_BUILD:-$root/build/release-test}
export CCACHE_DEPEND=${CCACHE_DEPEND:-true}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DPELLORA_TESTS=ON -DPELLORA_BENCH=OFF -DPELLORA_SANITIZE=OFF -DPELLORA_WERROR=ON
# The program, the chosen test programs and the unit tests, which need no display.
cmake --build "$build" --target pellora_release_tests
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" -L '^(release|unit)$' "$@"
