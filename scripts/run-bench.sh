#!/usr/bin/env bash
# Runs the benchmarks and compares load, save and balances with other programs on the
# same 100,000-record book: Python's plistlib, and Debian's ledger-cli (installed here
# when missing; the build and the tests do not need it). Then the window beside Debian's
# HomeBank (installed here too when missing) on the same book of 100,000 and 1,000,000
# records: start, peak memory and save, under Xvfb.
set -euo pipefail
build=${1:-build}
export TZ=Asia/Taipei
if ! command -v ledger >/dev/null; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -q --no-install-recommends ledger
fi
if ! command -v homebank >/dev/null || [ ! -x /usr/bin/time ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get install -y -q --no-install-recommends homebank libxtst6 time
fi
"$build/bench/kelvaro_bench" --benchmark_counters_tabular=true
QT_QPA_PLATFORM=offscreen "$build/bench/kelvaro_latency"
"$build/bench/kelvaro_save"
# The same window driven by real keys and clicks needs an X server: a private Xvfb on a
# free display (it names the display once it is ready), stopped afterwards.
input_status=0
if [ -x "$build/bench/kelvaro_input_latency" ]; then
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$display_file" 2>/dev/null &
  xvfb=$!
  trap 'kill "$xvfb" 2>/dev/null || true; rm -f "$display_file"' EXIT
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  DISPLAY=":$(head -n1 "$display_file")" QT_QPA_PLATFORM=xcb "$build/bench/kelvaro_input_latency" || input_status=$?
  kill "$xvfb" 2>/dev/null || true
  wait "$xvfb" 2>/dev/null || true
  rm -f "$display_file"
  trap - EXIT
fi
QT_QPA_PLATFORM=offscreen "$build/bench/kelvaro_list_paint"
QT_QPA_PLATFORM=offscreen "$build/bench/kelvaro_long_texts"
QT_QPA_PLATFORM=offscreen "$build/bench/kelvaro_mass_changes"
QT_QPA_PLATFORM=offscreen "$build/bench/kelvaro_import"
python3 bench/plistlib_compare.py "$build/bench"
python3 bench/cli_compare.py "$build"
python3 bench/start_memory.py "$build"
python3 bench/homebank_compare.py "$build"
exit "$input_status"  # a try of the input benchmark whose answer never showed
