#!/usr/bin/env bash
# Installs the Debian packages that building and testing Ondara need and that this machine lacks.
# Only Debian's own packages are fetched, through apt-get (with sudo when not run as root).
#   scripts/setup.sh             what make test needs: everything (make test, make build)
#   scripts/setup.sh --run       only what building the window programs needs (make run)
#   scripts/setup.sh PACKAGE...  only those (make deb asks so for what the package build needs)
set -euo pipefail

# Building the window programs ondara_en and ondara_it: the compiler, SDL2 and Xlib/XCB for
# the window, libpng and libdeflate for the picture files, cairo for Ctrl+P's printable page,
# CLI11 for the options, gettext and po4a for the messages' catalogues and the manual pages' translations,
# and the font data the built-in fonts are made from.
run_packages=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libx11-xcb-dev libpng-dev libdeflate-dev zlib1g-dev
  hershey-fonts-data console-setup-linux
  libcli11-dev libcairo2-dev gettext po4a
)
# The rest of make test: the command line's libraries, the tests and benchmarks, their X
# server and readers (Pillow reads the web page's PNG download), weston for the window under
# Wayland (with weston-screenshooter), the fuzzers' compiler, the browser build and its
# browser, the print queue, the Debian package's tools, the style and static checks.
test_packages=(
  git
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  xvfb xdotool x11-utils x11-apps xauth weston
  clang libclang-rt-14-dev clang-tidy clang-format
  python3 desktop-file-utils locales man-db dbus python3-dbus python3-gi acl
  emscripten chromium
  nlohmann-json3-dev libical-dev libglib2.0-dev
  python3-icalendar python3-pandas python3-pil jq poppler-utils imagemagick cups cups-client cups-bsd bash-completion
  debhelper devscripts dpkg-dev fakeroot lintian appstream
)

only_these=$#
packages=("${run_packages[@]}" "${test_packages[@]}")
if [ "${1:-}" = "--run" ]; then
  packages=("${run_packages[@]}")
  only_these=1
elif [ "$only_these" -gt 0 ]; then
  packages=("$@")
fi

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
# Another apt at work (a second setup, the system's own updates at boot) holds dpkg's lock:
# wait for it rather than fail.
wait_lock=(-o DPkg::Lock::Timeout=900)
if ! { $sudo apt-get "${wait_lock[@]}" update -q &&
       $sudo apt-get "${wait_lock[@]}" install -y -q --no-install-recommends "${missing[@]}"; } \
       </dev/null >"$log" 2>&1; then
  cat "$log" >&2
  echo "setup: installing failed (the log above is kept in $log)" >&2
  exit 1
fi
rm -f "$log"
