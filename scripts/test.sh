#!/usr/bin/env bash
# Builds VELK and runs every test, then Debian's own checks on the package the build makes.
# Installs the Debian packages it needs when they are missing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
velk_need_packages "${VELK_BUILD_PACKAGES[@]}" "${VELK_TEST_PACKAGES[@]}" \
  dpkg-dev file groff-base lintian ncurses-term
# The test build's package names the tests as its maker (at the special-use domain for local
# networks), unless VELK_MAINTAINER says who.
maintainer=${VELK_MAINTAINER:-"VELK tests <velk-tests@home.arpa>"}
velk_build build -DVELK_WERROR=ON -DVELK_TESTS=ON -DVELK_MAINTAINER="$maintainer"
cd "$VELK_ROOT/build"
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
ctest --output-on-failure -j "$jobs" "$@"

# lintian on the package, pedantic and informational tags included: any tag fails the run.
debs=$(mktemp -d)
trap 'rm -rf "$debs"' EXIT
cpack -G DEB --config "$VELK_ROOT/build/CPackConfig.cmake" -B "$debs" >/dev/null
status=0
tags=$(lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$debs"/*.deb 2>/dev/null) || status=$?
if [ $status -ne 0 ] || [ -n "$tags" ]; then
  echo "lintian: FAILED (status $status) on $(basename "$debs"/*.deb):"
  [ -n "$tags" ] && echo "$tags"
  exit 1
fi
echo "lintian: no tags on $(basename "$debs"/*.deb)"

# The reliability runs: the tests once more under the sanitizers, and the fuzz targets.
if [ -f "$VELK_ROOT/scripts/reliability.sh" ]; then
  bash "$VELK_ROOT/scripts/reliability.sh"
fi
