#!/usr/bin/env bash
# Builds everything and runs every test. The bounded fuzz run
# (scripts/fuzz.sh) and the sanitizer suite (scripts/test-sanitized.sh) are
# commands of their own for now.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_BUILD_DIR:-$root/build}"
"$root/scripts/build.sh"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
