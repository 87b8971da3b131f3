#!/usr/bin/env bash
# The second test run: clang with AddressSanitizer and UndefinedBehaviorSanitizer over the core,
# measurement, analysis and widget tests, then each libFuzzer target replays its corpus and
# fuzzes for a while. Usage: bash scripts/sanitize.sh [seconds of fuzzing per target, default 20]
# scripts/test.sh runs it after the main suite. TAVLIN_SANITIZE_STEP=build only builds, =run
# only runs (scripts/test.sh builds while the main suite runs).
set -euo pipefail
cd "$(dirname "$0")/.."

fuzz_seconds=${1:-20}
build_dir=${TAVLIN_SANITIZE_BUILD_DIR:-build-asan}
step=${TAVLIN_SANITIZE_STEP:-all}

# -O1 with line tables only: a third of the compile time of -O2 -g, and the reports still name
# file and line. TAVLIN_SANITIZE_FRAMEWORK=OFF (what scripts/test.sh asks for, to keep CI short)
# leaves the JUCE modules uninstrumented: our code is checked, the framework's inside is not.
if [ "$step" != run ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DTAVLIN_SANITIZE_FRAMEWORK="${TAVLIN_SANITIZE_FRAMEWORK:-ON}" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DTAVLIN_SANITIZER=address -DTAVLIN_FUZZ=ON -DTAVLIN_BUILD_BENCHMARKS=OFF
    cmake --build "$build_dir" --target tavlin_core_tests tavlin_measurement_tests tavlin_gui_tests \
        tavlin_analysis_tests tavlin_update_tests \
        fuzz_state_document fuzz_wave_file fuzz_chain_options fuzz_update_document
fi
[ "$step" = build ] && exit 0

export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build_dir" --output-on-failure -j2 -L 'core|measurement|analysis|gui|update'

for target in state_document:state wave_file:wave chain_options:options update_document:update; do
    name=${target%%:*}
    corpus=${target##*:}
    work=$(mktemp -d)
    echo "fuzz_$name: replaying fuzz/corpus/$corpus, then fuzzing for ${fuzz_seconds} s"
    "$build_dir/fuzz/fuzz_$name" -runs=0 "fuzz/corpus/$corpus"
    dictionary=()
    [[ -f "fuzz/$corpus.dict" ]] && dictionary=(-dict="fuzz/$corpus.dict")
    "$build_dir/fuzz/fuzz_$name" -max_total_time="$fuzz_seconds" -print_final_stats=1 \
        -timeout=60 -rss_limit_mb=4096 "${dictionary[@]}" "$work" "fuzz/corpus/$corpus" 2>&1 | tail -12
    rm -rf "$work"
done
