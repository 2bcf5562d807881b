#!/usr/bin/env bash
# Runs the load/save benchmarks and compares them with Python's plistlib on the same files.
set -euo pipefail
build=${1:-build}
export TZ=Asia/Taipei
"$build/bench/kelvaro_bench" --benchmark_counters_tabular=true
python3 bench/plistlib_compare.py "$build/bench"
