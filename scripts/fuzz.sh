#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs them, each on its own
# corpus (build-fuzz/fuzz-corpus/<target>) seeded by the packet builder.
#
#   scripts/fuzz.sh                        every target for a bounded number
#                                          of runs, as CI does
#   scripts/fuzz.sh --time 600             every target for 600 seconds
#   scripts/fuzz.sh --time 3600 OpenPacket one target for an hour
#
# A failing input is kept in build-fuzz/fuzz-artifacts/<target>/; run the
# target on that file alone to see the failure again.
set -euo pipefail
cd "$(dirname "$0")/.."

SECONDS_EACH=""
if [ "${1:-}" = "--time" ]; then
  SECONDS_EACH=${2:?"--time needs a number of seconds"}
  shift 2
fi

bash scripts/setup.sh

BUILD=${OVQWK_FUZZ_BUILD:-build-fuzz}
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DOVQWK_FUZZ=ON -DOVQWK_TESTS=OFF >/dev/null
cmake --build "$BUILD" -j "$(nproc)" --target ovfuzz

"$BUILD/bin/ovfuzzseeds" "$BUILD/fuzz-seeds"

# Runs per target in the bounded run, fewer where a run does more (the
# explorer window of Attachments and the two round trips of ReplyPacket and
# WaitingReplies make their runs the costliest).
declare -A RUNS=([OpenPacket]=8000 [Uucoder]=15000 [IndexFile]=15000 [ReplyPacket]=3000
                 [WaitingReplies]=2000 [Attachments]=300 [DoorCommands]=3000 [TextSearch]=3000
                 [MessageText]=10000)
DEFAULT_RUNS=25000

if [ $# -gt 0 ]; then
  TARGETS=("$@")
else
  TARGETS=()
  for program in "$BUILD"/bin/fuzz_*; do TARGETS+=("${program##*/fuzz_}"); done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:detect_stack_use_after_return=0"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

failed=()
for target in "${TARGETS[@]}"; do
  corpus="$BUILD/fuzz-corpus/$target"
  artifacts="$BUILD/fuzz-artifacts/$target"
  mkdir -p "$corpus" "$artifacts" "$BUILD/fuzz-seeds/$target"
  if [ -n "$SECONDS_EACH" ]; then
    bound=(-max_total_time="$SECONDS_EACH")
  else
    # A fixed seed makes the bounded run repeat itself; the time is a guard
    # for slow machines only.
    bound=(-runs="${RUNS[$target]:-$DEFAULT_RUNS}" -seed=1 -max_total_time=60)
  fi
  # Packets written by other software seed the open too, read in place.
  seeds=("$BUILD/fuzz-seeds/$target")
  if [[ "$target" =~ ^(OpenPacket|Attachments|DoorCommands)$ ]] && [ -d ../shared/fixtures/foreign ]; then
    seeds+=(../shared/fixtures/foreign)
  fi
  echo "fuzz_$target: ${bound[*]}"
  start=$(date +%s)
  if "$BUILD/bin/fuzz_$target" "${bound[@]}" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=0 -artifact_prefix="$artifacts/" \
       "$corpus" "${seeds[@]}" >"$BUILD/fuzz-$target.log" 2>&1; then
    echo "fuzz_$target: $(grep -Eo 'Done [0-9]+ runs' "$BUILD/fuzz-$target.log" | tail -1) in $(( $(date +%s) - start )) s"
  else
    tail -n 60 "$BUILD/fuzz-$target.log"
    echo "fuzz_$target FAILED: input kept in $artifacts/; log in $BUILD/fuzz-$target.log"
    failed+=("$target")
  fi
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "Fuzz targets that failed: ${failed[*]}"
  exit 1
fi
