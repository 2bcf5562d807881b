#!/usr/bin/env bash
# Runs the whole test suite as a desktop-less machine would: offscreen Qt, a fixed time
# zone, a private home and XDG folders, and a D-Bus session with an unlocked keyring so
# that passwords go to a real Secret Service.
set -euo pipefail
build=${1:-build}
build=$(cd "$build" && pwd)

sandbox=$(mktemp -d "${TMPDIR:-/tmp}/kelvaro-test.XXXXXX")
trap 'rm -rf "$sandbox"' EXIT
mkdir -p "$sandbox/home" "$sandbox/runtime" "$sandbox/data" "$sandbox/config" "$sandbox/cache"
chmod 700 "$sandbox/runtime"

export HOME="$sandbox/home"
export XDG_RUNTIME_DIR="$sandbox/runtime"
export XDG_DATA_HOME="$sandbox/data"
export XDG_CONFIG_HOME="$sandbox/config"
export XDG_CACHE_HOME="$sandbox/cache"
export QT_QPA_PLATFORM=offscreen
export TZ=Asia/Taipei
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS

exec dbus-run-session -- sh -c '
  printf %s "throwaway" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  ctest --test-dir "$1" --output-on-failure -j "$(nproc)"
' sh "$build"
