#!/usr/bin/env bash
# Builds VELK and runs every test. Installs the Debian packages it needs when they are missing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
velk_need_packages "${VELK_BUILD_PACKAGES[@]}" libgtest-dev libgmock-dev libvterm-dev \
  cups cups-client cups-bsd dpkg-dev file groff-base
velk_build build -DVELK_WERROR=ON
cd "$VELK_ROOT/build"
jobs=$(nproc); [ "$jobs" -gt 8 ] && jobs=8
ctest --output-on-failure -j "$jobs" "$@"

# The reliability runs: the tests once more under the sanitizers, and the fuzz targets.
if [ -f "$VELK_ROOT/scripts/reliability.sh" ]; then
  bash "$VELK_ROOT/scripts/reliability.sh"
fi
