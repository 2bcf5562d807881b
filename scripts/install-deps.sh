#!/usr/bin/env bash
# Installs the Debian packages that build, run and test Kelvaro; with "fuzz", also the
# compiler and run-time of the fuzzing build (make fuzz), which nothing else needs.
# Safe to run again: packages already present are left alone.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-svg-dev qt6-image-formats-plugins qt6-translations-l10n
  qtkeychain-qt6-dev libsodium-dev libcpp-httplib-dev libssl-dev openssl libofx-dev
  libgtest-dev libbenchmark-dev zlib1g-dev clang-format libzxing-dev libqrencode-dev
  python3 dbus dbus-daemon gnome-keyring libsecret-1-0 libsecret-tools
  xvfb xauth x11-utils libxtst-dev fonts-noto-cjk
)
if [ "${1:-}" = fuzz ]; then
  packages+=(clang libclang-rt-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
# Another package manager at work (an unattended upgrade, a second terminal) holds the
# lock: wait for it, up to LOCK_TIMEOUT seconds, instead of failing at once.
lock=(-o "DPkg::Lock::Timeout=${LOCK_TIMEOUT:-600}")
$sudo apt-get "${lock[@]}" update -q
$sudo apt-get "${lock[@]}" install -y -q --no-install-recommends "${missing[@]}"
