#!/bin/sh
# Starts the program on a virtual X display with a fresh home and reads the main window's
# title as the window system holds it (_NET_WM_NAME), which is what a task bar shows.
# Usage: check_window_title.sh KELVARO
set -eu
program=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_CACHE_HOME="$home/cache"
export LC_ALL=C.UTF-8
unset QT_QPA_PLATFORM
expected='_NET_WM_NAME(UTF8_STRING) = "Kelvaro 凱瓦帳簿 - 新帳本"'

xvfb-run -a -s "-screen 0 1280x800x24" sh -c '
  "$1" >"$HOME/out.txt" 2>&1 &
  pid=$!
  title=""
  for _ in $(seq 1 100); do
    for id in $(xwininfo -root -tree | grep -F "Kelvaro" | awk "{print \$1}"); do
      title=$(xprop -id "$id" _NET_WM_NAME 2>/dev/null || true)
      case "$title" in *"新帳本"*) break 2 ;; esac
    done
    sleep 0.1
  done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  printf "%s\n" "$title" >"$HOME/title.txt"
' sh "$program"

title=$(cat "$home/title.txt")
if [ "$title" != "$expected" ]; then
  echo "expected: $expected"
  echo "shown:    $title"
  cat "$home/out.txt"
  exit 1
fi
echo "title: $title"
