#!/usr/bin/env bash
# States what the post window's displays cost: tools/tavlin-host pairs two Tavlin windows
# (VST3) around x42 nodelay on a virtual X display, where OpenGL is Mesa's software renderer,
# and prints the process's CPU use over SECONDS (default 10) with the analyzer area closed and
# in each analysis mode, with the busiest threads. Needs a build (scripts/build.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${TAVLIN_BUILD_DIR:-build}"
bundle="$(find "$build/Tavlin_artefacts" -maxdepth 3 -name Tavlin.vst3 -type d | head -n 1)"

if [ -z "$bundle" ]; then
  echo "display-cpu: no Tavlin.vst3 under $build; build first" >&2
  exit 1
fi

# The framework asks for window-manager atoms a bare X server lacks; those X errors are harmless.
xvfb-run -a -s "-screen 0 2400x1300x24" "$build/tools/tavlin-host/tavlin-host" --plugin "$bundle" \
  --shots "$build/window-shots/cpu" --cpu-seconds "${1:-10}" 2> >(grep -v '^X error' >&2)
