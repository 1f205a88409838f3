#!/usr/bin/env bash
# Installs the Debian packages that building and testing Ondara need and that this machine lacks.
# Only Debian's own packages are fetched, through apt-get (with sudo when not run as root).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  hershey-fonts-data console-setup-linux
  xvfb xdotool x11-utils x11-apps xauth
  clang libclang-rt-14-dev
  python3
)
# Extra groups, asked for by name: scripts/setup.sh web
if [ "${1:-}" = web ]; then
  packages+=(emscripten nodejs npm chromium)
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing+=("$p") ;;
  esac
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
