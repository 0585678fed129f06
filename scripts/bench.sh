#!/usr/bin/env bash
# Builds VELK (Release, in build-bench) and the benchmark beside it, then drives VELK and the
# floor program through a pseudo-terminal and prints the table. Arguments go to the benchmark,
# for example --runs 50 or --dir /some/disk. Installs the Debian packages it needs when missing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
velk_need_packages "${VELK_BUILD_PACKAGES[@]}" libvterm-dev
build="$VELK_ROOT/build-bench"
cmake -S "$VELK_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF >/dev/null
cmake --build "$build" --target velk -j 4 >/dev/null
# The driver is a project of its own: it needs none of VELK's libraries, only the binary.
cmake -S "$VELK_ROOT/bench" -B "$build/driver" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build/driver" -j 4 >/dev/null
exec "$build/driver/velk_bench" --velk "$build/velk" --floor "$build/driver/velk_floor" "$@"
