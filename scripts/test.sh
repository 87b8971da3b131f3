#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the whole test suite, then runs it again in
# part under the sanitizers: ASan and UBSan, with a short fuzzing run of each fuzz target, then
# TSan over the tests in which threads meet. TAVLIN_SKIP_SANITIZE=1 leaves out both.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
bash scripts/build.sh
ctest --test-dir "${TAVLIN_BUILD_DIR:-build}" --output-on-failure -j2

if [ "${TAVLIN_SKIP_SANITIZE:-0}" != "1" ]; then
    TAVLIN_SANITIZE_FRAMEWORK=OFF bash scripts/sanitize.sh 10
    bash scripts/sanitize-thread.sh
fi
