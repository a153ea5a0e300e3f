#!/usr/bin/env bash
# Builds the native fuzz targets (fuzz/) into build/fuzz and runs each of them
# for FUZZ_SECONDS (default 300), one after the other, one process each.
# A crash, sanitizer report, leak or per-input timeout fails the run; the
# input that caused it is left in build/fuzz/artifacts/<target>/.
#
#   FUZZ_SECONDS   time per target, in seconds
#   FUZZ_TARGETS   targets to run (default: all that are built)
#   FUZZ_ARGS      extra libFuzzer flags
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-300}
build=build/fuzz

bash scripts/setup.sh fuzz
cmake -S fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$build" -j 2

targets=${FUZZ_TARGETS:-$(cd fuzz/corpus && echo *)}
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

failed=()
for t in $targets; do
    # New inputs go to build/fuzz/corpus/<target>; the committed seeds are
    # only read.
    mkdir -p "$build/corpus/$t" "$build/artifacts/$t"
    log="$build/$t.log"
    echo "fuzz: $t for ${seconds}s"
    # -max_len: 64 KB, far beyond any real table. -timeout: seconds for one input.
    # shellcheck disable=SC2086
    if "$build/${t}_fuzz" -max_len=65536 -timeout=10 -max_total_time="$seconds" \
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$t/" ${FUZZ_ARGS:-} \
        "$build/corpus/$t" "fuzz/corpus/$t" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
        echo "fuzz: $t passed: $runs executions in ${seconds}s"
    else
        tail -n 60 "$log"
        echo "fuzz: $t FAILED (log: $log, input: $build/artifacts/$t/)"
        failed+=("$t")
    fi
done
[ "${#failed[@]}" -eq 0 ]
