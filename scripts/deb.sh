#!/usr/bin/env bash
# Builds the Debian package as a packager would, with dpkg-buildpackage -us -uc -b, from a
# copy of the tree in DEB_DIR (default build-deb/), where the .deb, .buildinfo and .changes
# land; then lintian checks it and fails on any error or warning. dpkg-buildpackage's own
# output goes to DEB_DIR/build.log, shown when the build fails.
set -euo pipefail
cd "$(dirname "$0")/.."

# What building and checking the package takes, then the build dependencies debian/control
# names that this machine lacks.
bash scripts/setup.sh dpkg-dev debhelper lintian appstream desktop-file-utils
unmet=$(dpkg-checkbuilddeps 2>&1 | sed -n 's/.*Unmet build dependencies: //p' |
        sed -e 's/([^)]*)//g' -e 's/| *[^ ]*//g')
# shellcheck disable=SC2086  # one word a package
if [ -n "$unmet" ]; then bash scripts/setup.sh $unmet; fi
out=${DEB_DIR:-build-deb}
jobs=${JOBS:-$(nproc)}
version=$(dpkg-parsechangelog -S Version)
src="$out/ondara-$version"

rm -rf "$out"
mkdir -p "$src"
# The tree as it stands (changes not yet committed included), without build folders.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null | tar -xf - -C "$src"
else
  tar --exclude='./build*' --exclude='./node_modules' -cf - . | tar -xf - -C "$src"
fi

echo "deb: building ondara $version in $out/"
if ! (cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs" dpkg-buildpackage -us -uc -b) \
    >"$out/build.log" 2>&1; then
  tail -n 60 "$out/build.log" >&2
  echo "deb: dpkg-buildpackage failed (the whole log is $out/build.log)" >&2
  exit 1
fi
deb=$(ls "$out"/ondara_"$version"_*.deb)
echo "deb: $deb"
changes=$(ls "$out"/ondara_"$version"_*.changes)
lintian --fail-on error,warning --info --display-info "$changes"
echo "deb: lintian found no errors and no warnings"
