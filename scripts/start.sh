#!/usr/bin/env bash
# Builds VELK in build-release/ and starts it in this terminal, in the current directory (where
# the golfer's files live); arguments go to the program. Installs the Debian packages it needs
# when they are missing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
velk_need_packages "${VELK_BUILD_PACKAGES[@]}"
# The first build is long and otherwise silent.
echo "velk: building in build-release/ (the first build takes a minute or two)..." >&2
velk_build build-release -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF >/dev/null
exec "$VELK_ROOT/build-release/velk" "$@"
