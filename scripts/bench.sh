#!/usr/bin/env bash
# Builds VELK (Release, in build-bench) and the benchmark beside it, captures VELK's first screen
# for the limit program, then drives VELK, the floor program and the limit through a
# pseudo-terminal and prints the table; then times the commands (bench/commands.sh). Arguments go to the benchmark, for example --runs 50 or
# --dir /some/disk. Installs the Debian packages it needs when missing.
set -euo pipefail
source "$(dirname "$0")/common.sh"
velk_need_packages "${VELK_BUILD_PACKAGES[@]}" pkg-config libvterm-dev libncurses-dev libc6-dev
build="$VELK_ROOT/build-bench"
cmake -S "$VELK_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF >/dev/null
cmake --build "$build" --target velk -j 4 >/dev/null
# The driver is a project of its own: it needs none of VELK's libraries, only the binary.
driver="$build/driver"
cmake -S "$VELK_ROOT/bench" -B "$driver" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$driver" --target velk_bench velk_floor -j 4 >/dev/null
"$driver/velk_bench" --velk "$build/velk" --capture "$build/menu.bytes"
cmake -S "$VELK_ROOT/bench" -B "$driver" -DVELK_MENU_BYTES="$build/menu.bytes" >/dev/null
cmake --build "$driver" --target velk_limit -j 4 >/dev/null
"$driver/velk_bench" --velk "$build/velk" --floor "$driver/velk_floor" --limit "$driver/velk_limit" "$@"
# The commands that need no terminal, on a record of twenty rounds.
echo
bash "$VELK_ROOT/bench/commands.sh" "$@"
