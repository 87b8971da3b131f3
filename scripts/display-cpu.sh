#!/usr/bin/env bash
# States what the analyser windows cost, Tavlin's beside peer analysers', in one table.
#
#   scripts/display-cpu.sh [SECONDS [ROUNDS]]      (defaults: 20 s, 3 rounds)
#
# Everything runs on one virtual X display, where OpenGL is Mesa's software renderer.
# Tavlin: tools/tavlin-host pairs two Tavlin instances (VST3) around x42 nodelay, fed with noise,
# and measures its whole process, audio included, asleep between events as a host's loop is.
# "both windows" rows have the pre and the post window open; "post" rows, to compare with a
# peer's one window, have the post window alone, the pre instance running without its window:
# analyzer area closed, and each analysis mode at 100 % and 200 %. Peers: LSP Spectrum Analyzer x2, LSP Oscilloscope x2, x42 spectra and x42
# sisco, each hosted with its own window by jalv.gtk3 on a dummy JACK server, fed by LSP's noise
# generator (a second jalv); the jalv.gtk3 process is measured. All windows update at 20 frames
# a second. LSP's windows are at their smallest (100 %) and at LSP's own 200 % scaling; x42's
# are stretched to the size of Tavlin's display. Each figure is the median of ROUNDS rounds of
# SECONDS, as a share of one core. Set DISPLAY_CPU_ONLY=tavlin or =peers for half the table.
# Needs a build (scripts/build.sh) and the packages of scripts/setup.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-20}"
rounds="${2:-3}"
only="${DISPLAY_CPU_ONLY:-}"

if [ -z "${DISPLAY_CPU_INNER:-}" ]; then
  # Room for the largest window: LSP's oscilloscope at 200 % is 1821 x 1490.
  exec xvfb-run -a -s "-screen 0 2400x1600x24" env DISPLAY_CPU_INNER=1 bash "$0" "$@"
fi

build="${TAVLIN_BUILD_DIR:-build}"
work="$(mktemp -d)"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

rows="$work/rows"
: > "$rows"

median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# --- Tavlin ----------------------------------------------------------------------------------
if [ "$only" != peers ]; then
  bundle="$(find "$build/Tavlin_artefacts" -maxdepth 3 -name Tavlin.vst3 -type d | head -n 1)"
  if [ -z "$bundle" ]; then
    echo "display-cpu: no Tavlin.vst3 under $build; build first" >&2
    exit 1
  fi
  # The framework asks for window-manager atoms a bare X server lacks; those X errors are harmless.
  "$build/tools/tavlin-host/tavlin-host" --plugin "$bundle" --shots "$work/shots" \
    --cpu-seconds "$seconds" --cpu-rounds "$rounds" 2> >(grep -v '^X error' >&2) | tee "$work/tavlin.log" | grep '^cpu'
  # "row   Tavlin post, Spectrum, 100 % | 900x420 | 12.3" (window sizes joined by " + ")
  sed -n 's/^row   \(.*\), \([0-9]*\) % | \(.*\) | \(.*\)$/\1|\2|\4 (\3)/p' "$work/tavlin.log" >> "$rows"
fi

# --- Peers -----------------------------------------------------------------------------------
peers=0
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# The windows of a process, and the one of them with this name.
windows_of() { xdotool search --onlyvisible --pid "$1" 2>/dev/null || true; }
named() {
  local w
  for w in $(windows_of "$1"); do
    [ "$(xdotool getwindowname "$w")" = "$2" ] && { echo "$w"; return; }
  done
  return 0
}

# launch LABEL URI HOME: starts jalv.gtk3 with the peer's window; its process id, or nothing.
launch() {
  local pid view
  HOME="$3" LANG=C jalv.gtk3 --jack-name="$client" --exact-jack-name -r 20 "$2" > "$work/peer.log" 2>&1 < /dev/null &
  pid=$!
  for _ in $(seq 50); do
    # jalv.gtk3 names its toplevel after the plug-in and the plug-in's view below the menu bar after itself.
    view="$(named "$pid" jalv.gtk3)"
    [ -n "$view" ] && { echo "$pid $view"; return; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  echo "display-cpu: $1 shows no window:" >&2
  cat "$work/peer.log" >&2
  kill "$pid" 2>/dev/null || true
  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}

# peer LABEL URI ZOOM: one row of a peer hosted by jalv.gtk3 at 100 % or 200 %.
peer() {
  local label="$1" uri="$2" zoom="$3" home="$work/home-$zoom"
  local view="" pid="" share shares=() size started
  mkdir -p "$home/.config/lsp-plugins"
  # LSP's UI reads its scaling from here; the version line keeps its "new version" window shut.
  printf 'ui_scaling = %s\nui_scaling_host = false\nlsp_plugins_version = "1.2.5"\n' "$zoom" \
    > "$home/.config/lsp-plugins/lsp-plugins.cfg"

  # x42's UIs now and then crash while starting on this display: a second try has done.
  for _ in 1 2; do
    client="peer-$((++peers))"
    started="$(launch "$label" "$uri" "$home")"
    [ -n "$started" ] && break
    sleep 1
  done
  [ -n "$started" ] || return 0
  read -r pid view <<< "$started"

  if [[ "$uri" == *gareus.org* ]]; then
    # x42's OpenGL views stretch: give them the size of Tavlin's display at this zoom (the
    # menu bar above the view is 25 high).
    local top
    top="$(windows_of "$pid" | grep -vx "$view" | head -n 1)"
    xdotool windowsize "$top" $((900 * zoom / 100)) $((420 * zoom / 100 + 25))
  fi

  # Noise into every signal input: ports ending in 2 get the second channel.
  while read -r port; do
    case "$port" in
      *ext* | *_x_*) ;; # the trigger and the x of the x-y view stay unconnected
      *2) jack_connect noise:out_2 "$port" ;;
      *) jack_connect noise:out_1 "$port" ;;
    esac
  done < <(jack_lsp -p "$client" | awk -v c="$client:" 'index($1, c) == 1 { p = $1 } /properties: input/ { print p }')

  sleep 3
  size="$(xdotool getwindowgeometry "$view" | sed -n 's/.*Geometry: //p')"
  for _ in $(seq "$rounds"); do
    local before after
    before=$(cpu_ticks "$pid")
    sleep "$seconds"
    after=$(cpu_ticks "$pid")
    share=$(awk -v t=$((after - before)) -v s="$seconds" -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.1f", 100 * t / hz / s }')
    echo "cpu   $label, $zoom %: $share % of one core over $seconds s ($size)"
    shares+=("$share")
  done
  printf '%s|%s|%s (%s)\n' "$label" "$zoom" "$(printf '%s\n' "${shares[@]}" | median)" "$size" >> "$rows"
  # Started in a subshell: not ours to wait for, so watch it go.
  kill "$pid"
  while kill -0 "$pid" 2>/dev/null; do sleep 0.1; done
}

if [ "$only" != tavlin ]; then
  export JACK_DEFAULT_SERVER="tavlin-display-cpu-$$" JACK_NO_AUDIO_RESERVATION=1
  jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 512 > "$work/jackd.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do jack_lsp > /dev/null 2>&1 && break; sleep 0.2; done

  # The console jalv quits when its standard input ends: hold it open with a pipe we keep.
  mkfifo "$work/hold"
  HOME="$work" jalv -n noise -x http://lsp-plug.in/plugins/lv2/noise_generator_x2 < "$work/hold" > "$work/noise.log" 2>&1 &
  pids+=($!)
  exec 7> "$work/hold"
  for _ in $(seq 50); do jack_lsp | grep -q '^noise:out_2$' && break; sleep 0.2; done

  for zoom in ${DISPLAY_CPU_ZOOMS:-100 200}; do
    peer "LSP Spectrum Analyzer x2" http://lsp-plug.in/plugins/lv2/spectrum_analyzer_x2 "$zoom"
    peer "LSP Oscilloscope x2" http://lsp-plug.in/plugins/lv2/oscilloscope_x2 "$zoom"
    peer "x42 spectra (OpenGL)" "http://gareus.org/oss/lv2/spectra#Mono" "$zoom"
    peer "x42 sisco (OpenGL)" "http://gareus.org/oss/lv2/sisco#Stereo" "$zoom"
  done
fi

# --- Table -----------------------------------------------------------------------------------
echo
echo "Share of one core, whole host process, median of $rounds x $seconds s (plug-in view size):"
echo
echo "| Window | 100 % | 200 % |"
echo "|---|---|---|"
awk -F'|' '{ if (!($1 in seen)) { seen[$1] = 1; order[++n] = $1 } cell[$1, $2] = $3 }
           END { for (i = 1; i <= n; ++i) { r = order[i]; printf "| %s | %s | %s |\n", r,
                 ((r, 100) in cell ? cell[r, 100] : "-"), ((r, 200) in cell ? cell[r, 200] : "-") } }' "$rows"
