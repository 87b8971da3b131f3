#!/usr/bin/env bash
# The Debian package of a built tree: cpack makes it, it is unpacked into a scratch root and
# checked there as installed, its dependencies must resolve on this machine, and, as root on a
# machine with no Tavlin package, it is installed for real and removed again.
#   package.sh BUILD_DIR VERSION
set -euo pipefail
build=$(cd "$1" && pwd) version=$2
source "$(dirname "$0")/checks.sh"

work=$(mktemp -d /tmp/tavlin-package.XXXXXX)
trap 'rm -rf "$work"' EXIT

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" > "$work/cpack.log") \
    || { cat "$work/cpack.log" >&2; exit 1; }
deb=$(find "$work/out" -maxdepth 1 -name 'tavlin_*.deb')
[ -n "$deb" ] || { echo "cpack made no tavlin_*.deb" >&2; cat "$work/cpack.log" >&2; exit 1; }

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tavlin ] || fail "package name $(field Package)"
[ "$(field Version)" = "$version" ] || fail "package version $(field Version), the project is $version"
[ -n "$(field Homepage)" ] || fail "no Homepage"
grep -q '<.*@.*>' <<< "$(field Maintainer)" || fail "maintainer without an address: $(field Maintainer)"
# Read from the linked libraries: the C library and the framework's X, audio and codec libraries.
for library in libc6 libasound2 libfreetype6 libcurl libflac libfftw3-single3; do
    grep -q "$library" <<< "$(field Depends)" || fail "Depends lacks $library: $(field Depends)"
done

dpkg-deb -x "$deb" "$work/root"
check_installed_tavlin "$work/root/usr" "$version"
[ "$(dpkg-deb -c "$deb" | grep -c '/usr/share/doc/tavlin/copyright$')" -eq 1 ] || fail "no copyright file"
grep -q '^License: GPL-3.0-or-later$' "$work/root/usr/share/doc/tavlin/copyright" || fail "copyright names no SPDX licence"
for binary in usr/bin/tavlin usr/bin/tavlin-chain usr/lib/lv2/Tavlin.lv2/libTavlin.so \
              usr/lib/vst3/Tavlin.vst3/Contents/x86_64-linux/Tavlin.so; do
    readelf -S "$work/root/$binary" | grep -q '\.debug_info' && fail "$binary carries debug information"
done

# A VST3 host loads the packaged bundle: the chain tool hosts it as pre and post and pairs it.
"$work/root/usr/bin/tavlin-chain" --tavlin "$work/root/usr/lib/vst3/Tavlin.vst3" --duration 0.5 \
    --no-progress > "$work/vst3.txt" 2>&1 || { cat "$work/vst3.txt" >&2; fail "the packaged VST3 did not run"; }

# Every dependency can be had on this machine (apt resolves without installing).
if command -v apt-get > /dev/null; then
    apt-get install --simulate --no-install-recommends "$deb" > "$work/apt.log" 2>&1 \
        || { cat "$work/apt.log" >&2; fail "apt cannot resolve the package's dependencies"; }
fi

# In CI (root, a fresh machine) the package goes onto the system and off it again.
if [ "$(id -u)" -eq 0 ] && [ -n "${CI:-}" ] && ! dpkg-query -W tavlin > /dev/null 2>&1; then
    dpkg -i "$deb" > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -i failed"; }
    LV2_PATH=/usr/lib/lv2 lv2ls | grep -qx "urn:orlo-audio:tavlin" || fail "lv2ls does not list the plug-in in /usr/lib/lv2"
    [ "$(/usr/bin/tavlin-chain --version)" = "tavlin-chain $version" ] || fail "/usr/bin/tavlin-chain --version"
    dpkg -r tavlin > "$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log" >&2; fail "dpkg -r failed"; }
    for left in /usr/lib/lv2/Tavlin.lv2 /usr/lib/vst3/Tavlin.vst3 /usr/bin/tavlin /usr/bin/tavlin-chain /usr/share/doc/tavlin; do
        [ ! -e "$left" ] || fail "$left is left after removal"
    done
fi

[ "$failures" -eq 0 ] || { echo "$failures package check(s) failed" >&2; exit 1; }
echo "package $(basename "$deb"): all checks passed"
