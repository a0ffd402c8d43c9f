#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and UBSan, in build-fuzz) and runs
# each for the given seconds (default 20, all targets at once), starting from its committed seed corpus
# (tests/fuzz/corpus/<target>). A crashing input is left in build-fuzz/crashes/ and the script
# fails once every target has run.
#   scripts/fuzz.sh [seconds] [target...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}; shift || true
"$root/scripts/setup.sh"
dir=${VELMI_FUZZ_DIR:-$root/build-fuzz}
CC=${CC_FUZZ:-clang-14} CXX=${CXX_FUZZ:-clang++-14} \
  cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMI_FUZZ=ON >/dev/null
cmake --build "$dir" -j"${VELMI_JOBS:-$(nproc)}" --target fuzz_all
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for seeds in "$root"/tests/fuzz/corpus/*/; do targets+=("$(basename "$seeds")"); done
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
symbolizer=/usr/lib/llvm-14/bin/llvm-symbolizer
[ -x "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH=${ASAN_SYMBOLIZER_PATH:-$symbolizer}
mkdir -p "$dir/crashes"
# The targets run side by side (each is one process), so the whole run takes about one target's time.
run_one() {
  local target=$1
  # New inputs go to a working corpus in the build folder; the committed seeds stay as they are.
  local work="$dir/corpus/$target"
  mkdir -p "$work"
  "$dir/$target" -max_total_time="$seconds" -timeout=25 -print_final_stats=1 \
    -artifact_prefix="$dir/crashes/$target-" "$work" "$root/tests/fuzz/corpus/$target" \
    >"$dir/$target.log" 2>&1
}
pids=()
for target in "${targets[@]}"; do
  run_one "$target" &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  echo "== $target (${seconds} s)"
  if ! wait "${pids[$i]}"; then
    tail -n 40 "$dir/$target.log"
    failed+=("$target")
  else
    grep -E "^stat::number_of_executed_units|^Done" "$dir/$target.log" || true
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed: ${failed[*]} (inputs in $dir/crashes/)"
  exit 1
fi
echo "fuzz: all ${#targets[@]} targets clean"
