#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for a bounded time.
#
#   scripts/fuzz.sh                     every target, ZEL_FUZZ_SECONDS (30) each
#   ZEL_FUZZ_SECONDS=3600 scripts/fuzz.sh local_filter     one target, an hour
#
# Targets: the names of tests/fuzz/seeds/*. Each run starts from the seeds of
# tests/fuzz/seeds/<name>/ and the inputs earlier runs kept in
# build-fuzz/fuzz-corpus/<name>/. An input that crashes a target is left in
# build-fuzz/fuzz-crashes/<name>/; the run goes on with the other targets and
# fails at the end. Replay one: build-fuzz/fuzz-bin/fuzz_<name> <input file>.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZEL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
seconds="${ZEL_FUZZ_SECONDS:-30}"
"$root/scripts/install-deps.sh"
if [ ! -f "$build/build.ninja" ]; then
  launcher=()
  if command -v ccache >/dev/null; then
    launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  fi
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DZEL_FUZZ=ON "${launcher[@]}"
fi
cmake --build "$build" -- -j"$(nproc)"

if (($#)); then
  names=("$@")
else
  names=()
  for dir in "$root"/tests/fuzz/seeds/*/; do
    names+=("$(basename "$dir")")
  done
fi

export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=()
for name in "${names[@]}"; do
  target="$build/fuzz-bin/fuzz_$name"
  seeds="$root/tests/fuzz/seeds/$name"
  corpus="$build/fuzz-corpus/$name"
  crashes="$build/fuzz-crashes/$name"
  log="$build/fuzz-logs/$name.log"
  if [ ! -x "$target" ] || [ ! -d "$seeds" ]; then
    echo "fuzz: no target $name" >&2
    failed+=("$name")
    continue
  fi
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  echo "fuzz: $name for ${seconds}s"
  if "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="$crashes/" "$corpus" "$seeds" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units|^Done' "$log" | sed "s/^/fuzz: $name: /" || true
  else
    echo "fuzz: $name FAILED; the input is in $crashes/, the log in $log" >&2
    grep -E 'ERROR|SUMMARY|==[0-9]+==|^#[0-9]+ ' "$log" | head -30 >&2 || true
    failed+=("$name")
  fi
done

if ((${#failed[@]})); then
  echo "fuzz: faults in: ${failed[*]}" >&2
  exit 1
fi
echo "fuzz: every target ran ${seconds}s without a fault"
