#!/usr/bin/env bash
# Builds everything and runs every test: the suite, then the same suite built
# under AddressSanitizer and UndefinedBehaviorSanitizer, then each fuzz
# target for a bounded time. The first failing step stops the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
"$root/scripts/test-sanitized.sh"
"$root/scripts/fuzz.sh"
