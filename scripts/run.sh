#!/usr/bin/env bash
# The main job: set up the machine, build Tavlin, install the plug-in for the current user and
# measure the built-in reference chain with tavlin-chain. Extra arguments go to tavlin-chain.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
# Only what the user gets: the plug-in formats and the chain tool. The tests and benchmarks
# (most of a full build) are built by scripts/test.sh.
TAVLIN_BUILD_TARGETS="Tavlin_VST3 Tavlin_LV2 Tavlin_Standalone tavlin-chain" bash scripts/build.sh
bash scripts/install-user.sh
"${TAVLIN_BUILD_DIR:-build}/tools/tavlin-chain/tavlin-chain" "$@"
