#!/usr/bin/env bash
# Installs the built VST3 and LV2 bundles for the current user (~/.vst3, ~/.lv2).
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${TAVLIN_BUILD_DIR:-build}
build_type=${TAVLIN_BUILD_TYPE:-RelWithDebInfo}
artefacts="$build_dir/Tavlin_artefacts/$build_type"

for bundle in "$artefacts/VST3/Tavlin.vst3" "$artefacts/LV2/Tavlin.lv2"; do
  if [ ! -d "$bundle" ]; then
    echo "install-user: $bundle is missing; build first (scripts/build.sh)" >&2
    exit 1
  fi
done

mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/Tavlin.vst3" "$HOME/.lv2/Tavlin.lv2"
cp -R "$artefacts/VST3/Tavlin.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Tavlin.lv2" "$HOME/.lv2/"
echo "Installed Tavlin.vst3 into $HOME/.vst3 and Tavlin.lv2 into $HOME/.lv2"
