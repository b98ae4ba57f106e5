#!/usr/bin/env bash
# Runs every fuzz target for a while from its committed corpus, all at once (one core each, up to the number
# of cores), and prints how many inputs each ran. New inputs and crash files go to a scratch folder, not the
# repository; a crash, leak or timeout fails the run and keeps its reproducer.
#   tools/fuzz.sh [SECONDS]   (default $FUZZ_SECONDS, else 15 per target)
# Expects the "fuzz" preset built (cmake --preset fuzz && cmake --build --preset fuzz).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
seconds="${1:-${FUZZ_SECONDS:-15}}"
bin=build/fuzz/fuzz
out="${FUZZ_OUT:-$(mktemp -d /tmp/game_fuzz.XXXXXX)}"
mkdir -p "$out"
export ASAN_OPTIONS="${FUZZ_ASAN_OPTIONS:-detect_leaks=1}"
symbolizer=$(command -v llvm-symbolizer-19 llvm-symbolizer 2>/dev/null | head -n 1 || true)
[ -n "$symbolizer" ] && export ASAN_SYMBOLIZER_PATH="$symbolizer"
export UBSAN_OPTIONS="${FUZZ_UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

targets=()
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  [ -x "$bin/fuzz_$name" ] || { echo "fuzz: $bin/fuzz_$name is missing (build the fuzz preset)"; exit 1; }
  targets+=("$name")
done

run_one() {
  local name=$1 seconds=$2 bin=$3 out=$4
  mkdir -p "$out/$name/new" "$out/$name/crash"
  local dict=()
  case $name in
    scene|template|data_asset|project|input_asset|localization|sheet|gltf|animation|clip_events) dict=(-dict=fuzz/json.dict) ;;
  esac
  if "$bin/fuzz_$name" "${dict[@]}" -max_total_time="$seconds" -timeout=20 -rss_limit_mb=3072 -print_final_stats=1 \
      -artifact_prefix="$out/$name/crash/" "$out/$name/new" "fuzz/corpus/$name" >"$out/$name.log" 2>&1; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out/$name.log" | tail -1)
    echo "fuzz $name: ${runs:-?} inputs in $seconds s, no crash"
  else
    echo "fuzz $name: FAILED (log $out/$name.log, reproducer in $out/$name/crash/)"
    grep -m1 -E "ERROR: |SUMMARY: |runtime error" "$out/$name.log" || tail -n 20 "$out/$name.log"
    return 1
  fi
}
export -f run_one

printf '%s\n' "${targets[@]}" |
  xargs -P "$(nproc)" -I{} bash -c 'run_one "$@"' _ {} "$seconds" "$bin" "$out" | tee "$out/summary.txt" || true
failed=$(grep -c FAILED "$out/summary.txt" || true)
passed=$(grep -c "no crash" "$out/summary.txt" || true)
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -eq "${#targets[@]}" ]
