#!/usr/bin/env bash
# `cmake --install` of a built tree into a temporary prefix: the layout, and that the installed
# plug-in and tools work from there.   layout.sh BUILD_DIR VERSION
set -euo pipefail
build=$1 version=$2
source "$(dirname "$0")/checks.sh"

prefix=$(mktemp -d /tmp/tavlin-install.XXXXXX)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" > /dev/null
check_installed_tavlin "$prefix" "$version"

# The bundle is self-contained: installing it for one user copies the same files.
cmp -s "$prefix/lib/lv2/Tavlin.lv2/dsp.ttl" "$(find "$build/Tavlin_artefacts" -path '*LV2/Tavlin.lv2/dsp.ttl' | head -n 1)" \
    || fail "the installed dsp.ttl differs from the built one"

[ "$failures" -eq 0 ] || { echo "$failures install layout check(s) failed" >&2; exit 1; }
echo "install layout under $prefix: all checks passed"
