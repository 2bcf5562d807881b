#!/bin/sh
# Starts the program with the widest umask and a fresh home, then reads the modes of what
# it made: its folders 0700, the preferences (which hold the lock password's check value),
# the ledger list and the sample ledger 0600. A preferences file an earlier version left
# readable by all is narrowed.
# Usage: check_private_files.sh KELVARO
set -eu
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export XDG_RUNTIME_DIR="$home/runtime" QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
mkdir -m 700 "$home/runtime"
fail=0

run() {
  (umask 000; exec "$program") >"$home/out.txt" 2>&1 &
  pid=$!
  for _ in $(seq 1 100); do
    [ -f "$home/data/Kelvaro/DataBase.plist" ] && break
    sleep 0.1
  done
  sleep 0.3
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

expect() {
  mode=$(stat -c %a "$2" 2>/dev/null || echo missing)
  if [ "$mode" != "$1" ]; then
    echo "$2: mode $mode, expected $1"; fail=1
  fi
}

run
expect 700 "$home/config"
expect 700 "$home/config/Kelvaro"
expect 600 "$home/config/Kelvaro/Kelvaro.conf"
expect 700 "$home/data"
expect 700 "$home/data/Kelvaro"
expect 600 "$home/data/Kelvaro/DataBase.plist"
expect 600 "$home/data/Kelvaro/Sample.plist"

chmod 644 "$home/config/Kelvaro/Kelvaro.conf"
run
expect 600 "$home/config/Kelvaro/Kelvaro.conf"

if [ $fail -ne 0 ]; then cat "$home/out.txt"; exit 1; fi
echo "modes: as expected"
