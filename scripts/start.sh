#!/usr/bin/env bash
# Builds VELK and starts it in this terminal, in the current directory (where "scores" and
# "name.fil" live). Installs the Debian packages it needs when they are missing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
velk_need_packages "${VELK_BUILD_PACKAGES[@]}"
velk_build build-release -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF >/dev/null
exec "$VELK_ROOT/build-release/velk" "$@"
