#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite, then runs it again in
# part under the sanitizers: ASan and UBSan, with a short fuzzing run of each fuzz target, then
# TSan over the tests in which threads meet. TAVLIN_SKIP_SANITIZE=1 leaves out both.
#
# The two sanitizer builds run in the background at the lowest priority from the start: the
# main build and the suite come first, and the suite's window tests leave most of the
# processor idle for minutes, which the sanitizer builds take.
set -euo pipefail
cd "$(dirname "$0")/.."

# What only the tests need when they run (third-party plug-ins, software GL) installs while
# everything builds.
bash scripts/setup.sh build
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# Waits for a background step, shows its output and fails when it failed.
wait_for() {
    local status=0
    wait "$1" || status=$?
    echo "== $2"
    cat "$logs/$2"
    return $status
}
bash scripts/setup.sh run >"$logs/setup" 2>&1 &
run_setup=$!

sanitize=1
[ "${TAVLIN_SKIP_SANITIZE:-0}" = "1" ] && sanitize=0

if [ $sanitize = 1 ]; then
    # Each in a process group of its own, so that a failure here ends the whole build.
    TAVLIN_SANITIZE_FRAMEWORK=OFF TAVLIN_SANITIZE_STEP=build \
        setsid nice -n 19 bash scripts/sanitize.sh >"$logs/asan-build" 2>&1 &
    asan_build=$!
    setsid bash -c 'while kill -0 "$0" 2>/dev/null; do sleep 2; done
        TAVLIN_SANITIZE_STEP=build exec nice -n 19 bash scripts/sanitize-thread.sh' "$asan_build" \
        >"$logs/tsan-build" 2>&1 &
    tsan_build=$!
    trap 'kill -- -$asan_build -$tsan_build 2>/dev/null || true; rm -rf "$logs"' EXIT
fi

# CI's build is thrown away: line tables are all that its reports need, and without the full
# debug information the framework and our sources compile in about an eighth less time.
debug_info=()
if [ "${CI:-}" = "true" ]; then
    debug_info=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
                -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
fi
bash scripts/build.sh "${debug_info[@]}"
wait_for "$run_setup" setup
ctest --test-dir "${TAVLIN_BUILD_DIR:-build}" --output-on-failure -j2

if [ $sanitize = 1 ]; then
    # The ASan tests and the fuzzing run while the TSan build goes on.
    wait_for "$asan_build" asan-build
    TAVLIN_SANITIZE_STEP=run bash scripts/sanitize.sh 10
    wait_for "$tsan_build" tsan-build
    TAVLIN_SANITIZE_STEP=run bash scripts/sanitize-thread.sh
fi
