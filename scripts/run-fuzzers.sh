#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (ASan + UBSan) and runs each for SECONDS
# (default 20), FUZZ_JOBS of them at once (default 1), seeded from fuzz/corpus/<name>;
# FUZZ_TARGETS="name ..." runs only those.
# Prints each target's run count; fails, with the end of its log, when a target finds a
# crash, a leak or undefined behaviour.
#   scripts/run-fuzzers.sh [SECONDS] [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
build=${2:-build-fuzz}
jobs=${FUZZ_JOBS:-1}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOX_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j "$(nproc)" --target $(cd fuzz && ls *.cpp | sed 's/\.cpp$//; s/^/fuzz_/')
mkdir -p "$build/logs"

fuzz_one() {
  local target=$1 name corpus seeds=()
  name=$(basename "$target" | sed 's/^fuzz_//')
  corpus="$build/corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && seeds+=("fuzz/corpus/$name")
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 "$target" -max_total_time="$seconds" -close_fd_mask=3 \
    -artifact_prefix="$build/logs/$name-" "$corpus" "${seeds[@]}" >"$build/logs/$name.log" 2>&1
}

echo "fuzzing every target for ${seconds}s, $jobs at a time (logs in $build/logs)"
pids=() names=()
for target in "$build"/fuzz/fuzz_*; do
  if [ -n "${FUZZ_TARGETS:-}" ] && [[ " $FUZZ_TARGETS " != *" $(basename "$target" | sed 's/^fuzz_//') "* ]]; then
    continue
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
  fuzz_one "$target" &
  pids+=($!)
  names+=("$(basename "$target" | sed 's/^fuzz_//')")
done
failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'Done [0-9]* runs in [0-9]* second' "$build/logs/$name.log" | tail -1)
    echo "$name: clean, ${runs:-no run count}s"
  else
    failed=1
    echo "$name: FAILED (log $build/logs/$name.log):"
    tail -40 "$build/logs/$name.log"
  fi
done
[ "$failed" = 0 ] && echo "fuzzers ran clean"
exit "$failed"
