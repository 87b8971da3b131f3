#!/usr/bin/env bash
# The third test run: clang with ThreadSanitizer over the tests in which threads meet (the
# audio thread, the window, the analysers' workers, the wave loader and the pairing clock).
# Any report fails the run. scripts/test.sh runs it after the ASan and UBSan pass.
# TAVLIN_SANITIZE_STEP=build only builds, =run only runs.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TAVLIN_TSAN_BUILD_DIR:-build-tsan}
step=${TAVLIN_SANITIZE_STEP:-all}

# The framework is instrumented too: TSan only sees the ordering that instrumented code makes.
if [ "$step" != run ]; then
    CC=clang CXX=clang++ cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -gline-tables-only -DNDEBUG" \
        -DTAVLIN_SANITIZER=thread -DTAVLIN_BUILD_BENCHMARKS=OFF
    cmake --build "$build_dir" --target tavlin_core_tests tavlin_analysis_tests \
        tavlin_measurement_tests tavlin_editor_tests
fi
[ "$step" = build ] && exit 0

# One process a binary, two at a time, the longest first: under TSan, starting a process a test
# (as ctest does) would cost more than the tests.
export TSAN_OPTIONS=second_deadlock_stack=1
printf '%s\n' editor core measurement analysis \
    | xargs -P2 -I{} sh -c '"$0/tests/tavlin_{}_tests" --gtest_brief=1' "$build_dir"
