#!/usr/bin/env bash
# Builds the whole project a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer (g++, in build-asan/) and runs every test there.
# A use after free, an overflow or undefined behaviour fails the test that
# meets it. Leak reports are off: Qt and the system's own singletons live to
# the end of the process by design.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_ASAN_BUILD_DIR:-$root/build-asan}"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=ON "${launcher[@]}"
fi
cmake --build "$build" -- -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
