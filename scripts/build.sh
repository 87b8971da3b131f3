#!/usr/bin/env bash
# Configures and builds everything (plug-in formats, tests, benchmarks, tools) in ./build.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TAVLIN_BUILD_DIR:-build}
build_type=${TAVLIN_BUILD_TYPE:-RelWithDebInfo}

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" "$@"
cmake --build "$build_dir"
