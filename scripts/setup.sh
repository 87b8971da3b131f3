#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need: `build` only what
# configuring and building need, `run` only what the tests and tools need when they run (both
# without an argument; scripts/test.sh installs the second part while it builds).
# Idempotent; runs as root or through sudo.
set -euo pipefail

build_packages=(
  # toolchain
  build-essential cmake ninja-build ccache pkg-config git
  # the faster linker (cmake/Linker.cmake falls back to the default one without it)
  lld
  # JUCE from Debian and the libraries it links
  juce-modules-source libfftw3-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
  libcurl4-openssl-dev libasound2-dev libjack-jackd2-dev
  libfreetype-dev libfontconfig1-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
  libgl-dev libglu1-mesa-dev
  # LV2 hosting
  lv2-dev liblilv-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  # the sanitizer and fuzzing runs: clang with its runtime libraries (libFuzzer, ASan, UBSan, TSan)
  clang libclang-rt-dev
  # the real-window test (found when configuring): a virtual X display, pointer events
  xvfb xauth xdotool
  # packaging: the manual page writer, the package's dependencies (dpkg-shlibdeps), and the
  # install tests' check of the manual page
  python3 dpkg-dev groff-base
)
run_packages=(
  # LV2 inspection
  lilv-utils
  # real third-party plug-ins for the integration tests
  x42-plugins lsp-plugins-lv2 zam-plugins
  # the real-window test's software GL
  libgl1-mesa-dri
  # the display cost comparison: peer analysers' own windows in an LV2 host on a dummy JACK server
  jalv jackd2
  # the install tests' check of the desktop entry
  desktop-file-utils
)

case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${run_packages[@]}") ;;
  *) echo "usage: $0 [build|run]" >&2; exit 2 ;;
esac

if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
  exit 0
fi

# A CI machine is thrown away after the run: dpkg need not sync each file it unpacks, nor
# rebuild the manual pages' index after the install.
apt_options=()
if [ "${CI:-}" = "true" ]; then
  apt_options=(-o Dpkg::Options::=--force-unsafe-io)
  $sudo rm -f /var/lib/man-db/auto-update
fi

echo "setup: installing ${missing[*]}"
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends \
  "${apt_options[@]}" "${missing[@]}"
