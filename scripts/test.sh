#!/usr/bin/env bash
# Builds everything and runs every test, then runs each fuzz target for a
# bounded time (scripts/fuzz.sh; ZEL_FUZZ_SECONDS each, 30 by default).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
"$root/scripts/fuzz.sh"
