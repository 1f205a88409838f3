#!/usr/bin/env bash
# Installs the Debian packages that building and testing Ondara need and that this machine lacks.
# Only Debian's own packages are fetched, through apt-get (with sudo when not run as root).
# scripts/setup.sh PACKAGE... installs only those that are missing (make deb asks so for what
# the package build needs).
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libsdl2-dev libx11-dev libx11-xcb-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  hershey-fonts-data console-setup-linux
  xvfb xdotool x11-utils x11-apps xauth
  clang libclang-rt-14-dev
  python3 desktop-file-utils gettext locales po4a dbus python3-dbus python3-gi
  emscripten chromium
  libcli11-dev nlohmann-json3-dev libical-dev libcairo2-dev
  python3-icalendar python3-pandas jq poppler-utils imagemagick cups cups-client cups-bsd bash-completion
  debhelper devscripts dpkg-dev fakeroot lintian appstream
)

only_these=$#
if [ "$only_these" -gt 0 ]; then packages=("$@"); fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  case "$status" in
    *"install ok installed"*) ;;
    *) missing+=("$p") ;;
  esac
done
# Node.js and npm (for the browser test's driver) may come from Debian or elsewhere: only a
# machine that has neither command gets Debian's.
if [ "$only_these" -eq 0 ]; then
  if ! command -v node >/dev/null 2>&1; then missing+=(nodejs); fi
  if ! command -v npm >/dev/null 2>&1; then missing+=(npm); fi
fi
[ ${#missing[@]} -eq 0 ] && exit 0

# One line of what is installed; apt's and dpkg's own output goes to a log, shown only when
# the installation fails.
echo "setup: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
log=$(mktemp "${TMPDIR:-/tmp}/ondara-setup.XXXXXX.log")
if ! { $sudo apt-get update -q &&
       $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"; } </dev/null >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: installing failed (the log above is kept in $log)" >&2
  exit 1
fi
rm -f "$log"
