#!/usr/bin/env bash
# The whole suite N times over on a busy machine, to find tests that fail now and then:
#
#   bash scripts/repeat.sh N [CTEST ARGUMENTS...]      # for example: bash scripts/repeat.sh 20
#
# Builds as scripts/test.sh does (build/), starts a load beside the tests (VELK_LOAD busy
# processes, one per core unless said otherwise, one that writes and flushes a file over and over,
# and one that starts short-lived processes), runs ctest N times, each run whole, and stops the
# load by its process ids. Every run's output is kept in build/repeat/run-K.log; the end lists
# the runs that failed and their failing tests. The arguments after N go to every ctest run.
set -euo pipefail
source "$(dirname "$0")/common.sh"

runs=${1:-}
case "$runs" in
  '' | *[!0-9]*)
    echo "usage: bash scripts/repeat.sh N [ctest arguments...]" >&2
    exit 2
    ;;
esac
shift

velk_need_packages "${VELK_BUILD_PACKAGES[@]}" "${VELK_TEST_PACKAGES[@]}" "${VELK_PACKAGE_CHECK_PACKAGES[@]}"
maintainer=${VELK_MAINTAINER:-"VELK tests <velk-tests@home.arpa>"}
velk_build build -DVELK_WERROR=ON -DVELK_TESTS=ON -DVELK_MAINTAINER="$maintainer" >/dev/null

say() { echo "repeat: $*"; }

# The load. Each part also ends by itself after VELK_LOAD_SECONDS (default two hours), so that a
# killed script cannot leave it behind.
load_count=${VELK_LOAD:-$(nproc)}
lifetime=${VELK_LOAD_SECONDS:-7200}
scratch=$(mktemp -d)
load=()
stop_load() {
  local pid
  for pid in ${load[@]+"${load[@]}"}; do kill "$pid" 2>/dev/null || true; done
  for pid in ${load[@]+"${load[@]}"}; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$scratch"
}
trap stop_load EXIT
for ((k = 0; k < load_count; k++)); do
  timeout "$lifetime" bash -c 'while :; do :; done' &
  load+=($!)
done
# The disk: flushes make the stores' own flushes wait.
timeout "$lifetime" bash -c 'while :; do dd if=/dev/zero of="$1/disk" bs=1M count=16 conv=fsync status=none; done' \
  _ "$scratch" &
load+=($!)
# Processes that come and go, as the tests that look through /proc must expect.
timeout "$lifetime" bash -c 'while :; do /bin/true; done' &
load+=($!)
say "load started: $load_count busy processes, a disk writer and a process starter (ids ${load[*]})"

jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
logs="$VELK_ROOT/build/repeat"
rm -rf "$logs"
mkdir -p "$logs"
failed_runs=()
began=$(date +%s)
for ((run = 1; run <= runs; run++)); do
  log="$logs/run-$run.log"
  status=0
  (cd "$VELK_ROOT/build" && ctest --output-on-failure -j "$jobs" "$@") >"$log" 2>&1 || status=$?
  summary=$(grep -E '^[0-9]+% tests passed' "$log" || echo "no summary (status $status)")
  say "run $run of $runs: $summary"
  if [ $status -ne 0 ]; then
    failed_runs+=("$run")
    sed -n '/^The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' | sed 's/^/repeat:   /' || true
  fi
done
say "$runs runs in $(( $(date +%s) - began )) s under load"

if [ ${#failed_runs[@]} -gt 0 ]; then
  say "FAILED: runs ${failed_runs[*]} (their output: $logs/run-N.log)"
  exit 1
fi
say "every run passed"
