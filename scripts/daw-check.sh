#!/usr/bin/env bash
# Tavlin in a real DAW (run locally, not in CI): Ardour, headless, with its dummy audio backend.
# One track: noise -> Tavlin pre -> x42 nodelay at 1000 samples -> Tavlin post (difference
# output, used latency 1000, both configured through saved state). Prints the post's output
# level in real time at several block sizes, around a host bypass and a deactivation of the
# post, with a copy of the track beside it, and of an offline export. Silence is the null.
#
#   scripts/daw-check.sh [LV2 folder holding Tavlin.lv2]   (default: the build's LV2 folder)
#
# Ardour's own command-line export aborts at exit now and then, with or without plug-ins; the
# export is therefore judged by the file it wrote, not by its exit code.
set -euo pipefail

here="$(cd "$(dirname "$0")" && pwd)"
lv2_dir="${1:-$here/../build/Tavlin_artefacts/RelWithDebInfo/LV2}"
[ -f "$lv2_dir/Tavlin.lv2/manifest.ttl" ] || { echo "no Tavlin.lv2 in $lv2_dir" >&2; exit 2; }

if ! command -v ardour7-lua > /dev/null; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo=sudo
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends ardour x42-plugins
fi

work="$(mktemp -d /tmp/tavlin-daw-check.XXXXXX)"
[ -n "${DAW_CHECK_KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

# The two states as presets: the framework's LV2 state is its own base-64 text of the document.
mkdir -p "$work/lv2/daw-check-presets.lv2"
python3 - "$work/lv2/daw-check-presets.lv2/manifest.ttl" <<'PY'
import sys
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
def framework_base64(data):
    def bits(start, count):
        result, done, byte, offset = 0, 0, start >> 3, start & 7
        while count > 0 and byte < len(data):
            now = min(count, 8 - offset)
            mask = (0xff >> (8 - now)) << offset
            result |= ((data[byte] & mask) >> offset) << done
            done += now; count -= now; byte += 1; offset = 0
        return result
    chars = ((len(data) << 3) + 5) // 6
    return str(len(data)) + "." + "".join(table[bits(i * 6, 6)] for i in range(chars))
def state(is_pre):
    doc = ('<?xml version="1.0" encoding="UTF-8"?>\n<Tavlin><ParameterForSerialization isPre="%d" group="0" '
           'outMixMode="3" usedLatency="1000"/></Tavlin>' % is_pre)
    return framework_base64(doc.encode() + b"\0")
out = open(sys.argv[1], "w")
out.write("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
          "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
          "@prefix atom: <http://lv2plug.in/ns/ext/atom#> .\n\n")
for name, is_pre in (("pre", 1), ("post", 0)):
    out.write('<urn:tavlin-daw-check:%s>\n\ta pset:Preset ;\n\tlv2:appliesTo <urn:orlo-audio:tavlin> ;\n'
              '\trdfs:label "daw-check %s" ;\n\tstate:state [ <urn:orlo-audio:tavlin:StateString> "%s" ] .\n\n'
              % (name, name, state(is_pre)))
PY

export LV2_PATH="$lv2_dir:$work/lv2:/usr/lib/lv2:/usr/lib/x86_64-linux-gnu/lv2"
export HOME="$work/home"; mkdir -p "$HOME" # Ardour's and Tavlin's per-user files stay in here

for block in ${DAW_CHECK_BLOCKS:-64 1024 4096}; do
    DAW_CHECK_SESSION="$work/session-$block" DAW_CHECK_BLOCK=$block \
        timeout 120 ardour7-lua "$here/daw-check.lua" 2> "$work/lua-$block.log" | grep '^DAWCHECK' | sed 's/^DAWCHECK //' \
        || { echo "realtime block $block: Ardour did not finish (see below)"; tail -5 "$work/lua-$block.log"; }
done

# Offline: the saved session is loaded and exported at once, faster than real time. Ardour
# itself aborts at exit in some of these runs, so each run is judged by the file it wrote.
# Ardour's WAV preset dithers to 16 bits; this one writes 32-bit float, undithered, so that a
# null reads as digital silence.
wav_preset="8c1a6e2e-4b7f-4c1e-9d51-7a0c2f5b3e10"
mkdir -p "$HOME/.config/ardour7/export"
sed -e "s/75969a1c-3133-4694-864b-a1fa50e43348/$wav_preset/" -e 's/name="WAV @ session-rate"/name="daw-check float"/' \
    -e "s/dd4f6f30-f054-4e0a-8d91-67eed5d79153/$(grep -o 'ExportFormatSpecification name="BWAV 32float Export" id="[^"]*"' \
        '/usr/share/ardour7/export/BWAV 32float Export.format' | sed 's/.*id="//; s/"//')/" \
    /usr/share/ardour7/export/wav.preset > "$HOME/.config/ardour7/export/daw-check.preset"
for run in $(seq 1 ${DAW_CHECK_EXPORTS:-3}); do
    rm -rf "$work/export"; mkdir -p "$work/export"
    DAW_CHECK_SESSION="$work/session-1024" DAW_CHECK_BLOCK=1024 DAW_CHECK_EXPORT="$work/export" \
    DAW_CHECK_WAV_PRESET="$wav_preset" timeout 120 ardour7-lua "$here/daw-check.lua" > "$work/export.log" 2>&1 || true
    file="$(find "$work/export" -name '*.wav' | head -1)"
    if [ -n "$file" ]; then
        python3 - "$file" "$run" <<'PY'
import sys, struct, math
# Python's wave module reads integer PCM only: the float file is read by hand.
blob = open(sys.argv[1], "rb").read()
fmt_at = blob.index(b"fmt ") + 8
code, channels, rate = struct.unpack("<HHI", blob[fmt_at:fmt_at + 8])
bits = struct.unpack("<H", blob[fmt_at + 14:fmt_at + 16])[0]
data_at = blob.index(b"data") + 8
size = struct.unpack("<I", blob[data_at - 4:data_at])[0]
raw = blob[data_at:data_at + size]
width = bits // 8
if code == 3 or (code == 0xFFFE and bits == 32 and b"\x03\x00\x00\x00\x00\x00\x10\x00" in blob[fmt_at:data_at]):
    samples = struct.unpack("<%df" % (len(raw) // 4), raw); scale = 1.0
else:
    samples = struct.unpack("<%d%s" % (len(raw) // width, {2: "h", 4: "i"}[width]), raw); scale = 2.0 ** (bits - 1)
n = len(samples) // channels
peak = max((abs(v) for v in samples), default=0) / scale
db = 20 * math.log10(peak) if peak > 0 else float("-inf")
print("%-34s %8.1f dBFS  (%.1f s, %d-bit %s)" % ("offline export, run " + sys.argv[2], db, n / rate, bits, "float" if scale == 1.0 else "integer"))
PY
    else
        echo "offline export, run $run: no file written (Ardour: $(grep -i -m1 'error' "$work/export.log" || tail -1 "$work/export.log"))"
    fi
done
