#!/usr/bin/env bash
# Configures and builds everything (plug-in formats, tests, benchmarks, tools) in ./build, or
# only the targets named in TAVLIN_BUILD_TARGETS (space-separated).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TAVLIN_BUILD_DIR:-build}
build_type=${TAVLIN_BUILD_TYPE:-RelWithDebInfo}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
# shellcheck disable=SC2086 # a list of target names
cmake --build "$build_dir" ${TAVLIN_BUILD_TARGETS:+--target $TAVLIN_BUILD_TARGETS}
