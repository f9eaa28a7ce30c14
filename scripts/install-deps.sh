#!/usr/bin/env bash
# Installs what this machine lacks to build, run and test Quillora (Debian 12, as root or
# with sudo), then the npm packages locked in package-lock.json.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  g++ cmake make pkg-config git
  qt6-base-dev qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev libqt6webenginecore6-bin libgl-dev
  libbrotli-dev libgtest-dev libsodium-dev openssl
  xvfb xauth xdotool libx11-dev chromium fonts-noto-cjk fonts-noto-color-emoji fonts-symbola
  poppler-utils xclip
  dbus-daemon dbus-bin
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  missing+=(nodejs npm)
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -q
  $sudo_cmd apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

node_major=$(node -p 'process.versions.node.split(".")[0]')
if [ "$node_major" -lt 20 ]; then
  echo "Quillora's interface build needs Node.js 20 or newer (found $(node -v))." >&2
  exit 1
fi

# npm ci only when the lock file changed since the last install.
if [ ! -f node_modules/.package-lock.json ] || ! cmp -s package-lock.json node_modules/.quillora-lock; then
  npm ci --no-audit --no-fund
  cp package-lock.json node_modules/.quillora-lock
fi
