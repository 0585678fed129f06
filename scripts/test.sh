#!/usr/bin/env bash
# The test command.
#
#   bash scripts/test.sh [CTEST ARGUMENTS...]          # the quick run
#   bash scripts/test.sh --deep [CTEST ARGUMENTS...]   # the deep run: scripts/reliability.sh
#
# The quick run builds VELK with its tests and -Werror (build/) and the fuzz targets with clang
# (build-fuzz/), then runs every test with ctest, and meanwhile checks the package with lintian
# and replays each fuzz target's seed corpus (fuzz/corpus/TARGET/) once. The deep run builds and
# runs every test again under the sanitizers and fuzzes each target for a while. The arguments go
# to the ctest of either, for example -R Menu for the tests whose names hold "Menu". The quick
# run also checks that every source file is laid out as .clang-format says. Installs
# the Debian packages it needs when missing (as root), or says at once which they are.
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ "${1:-}" = "--deep" ]; then
  shift
  exec bash "$VELK_ROOT/scripts/reliability.sh" -- "$@"
fi

velk_fuzz_packages
velk_need_packages "${VELK_BUILD_PACKAGES[@]}" "${VELK_TEST_PACKAGES[@]}" "${VELK_PACKAGE_CHECK_PACKAGES[@]}" \
  "${VELK_FUZZ_PACKAGES[@]}"

say() { echo "test: $*"; }
began=$(date +%s)

# The test build's package names the tests as its maker (at the special-use domain for local
# networks), unless VELK_MAINTAINER says who.
maintainer=${VELK_MAINTAINER:-"VELK tests <velk-tests@home.arpa>"}
velk_build build -DVELK_WERROR=ON -DVELK_TESTS=ON -DVELK_MAINTAINER="$maintainer"
velk_build_fuzz >/dev/null

# The checks beside the tests write only here; it goes when the run ends, whatever the end.
work=$(mktemp -d)
pids=()
finish() {
  local pid
  for pid in ${pids[@]+"${pids[@]}"}; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# lintian on the package, pedantic and informational tags included: any tag fails the run. It
# gets a temporary folder of its own, so that what it leaves there goes with $work.
mkdir -p "$work/debs" "$work/lintian-tmp"
cpack -G DEB --config "$VELK_ROOT/build/CPackConfig.cmake" -B "$work/debs" >/dev/null
deb=$(cd "$work/debs" && ls ./*.deb)
deb=${deb#./}
(
  status=0
  tags=$(TMPDIR="$work/lintian-tmp" lintian --pedantic --display-info --fail-on error,warning,info,pedantic \
    "$work/debs/$deb" 2>/dev/null) || status=$?
  if [ $status -ne 0 ] || [ -n "$tags" ]; then
    echo "lintian: FAILED (status $status) on $deb:"
    [ -n "$tags" ] && echo "$tags"
    exit 1
  fi
  echo "lintian: no tags on $deb"
) >"$work/lintian.log" 2>&1 &
pids+=($!)
lintian_pid=$!

# Each fuzz target on each of its seeds once, under its sanitizers: no fuzzing, only a replay.
velk_check_leak_checking 2>"$work/leaks.log"
symbolizer=$(velk_symbolizer)
targets=$(velk_fuzz_targets)
(
  status=0
  [ -n "$targets" ] || { echo "fuzz corpora: no fuzz target was built"; exit 1; }
  for target in $targets; do
    seeds=()
    [ -d "$VELK_ROOT/fuzz/corpus/$target" ] && mapfile -t seeds < <(find "$VELK_ROOT/fuzz/corpus/$target" -type f | sort)
    if [ ${#seeds[@]} -eq 0 ]; then
      echo "fuzz corpora: $target has no seeds in fuzz/corpus/$target/"
      status=1
      continue
    fi
    log="$VELK_ROOT/build-fuzz/replay-$target.log"
    mkdir -p "$VELK_ROOT/build-fuzz/findings"
    if env ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=$VELK_LEAKS" \
      UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" ${symbolizer:+"ASAN_SYMBOLIZER_PATH=$symbolizer"} \
      "$VELK_ROOT/build-fuzz/fuzz/velk_fuzz_$target" -timeout=10 -rss_limit_mb=2048 \
      -artifact_prefix="$VELK_ROOT/build-fuzz/findings/$target-" "${seeds[@]}" >"$log" 2>&1; then
      echo "fuzz corpora: $target, ${#seeds[@]} seeds, each once: no crash"
    else
      echo "fuzz corpora: $target FAILED on its seeds (log: $log); the end of its log:"
      tail -n 30 "$log"
      status=1
    fi
  done
  exit $status
) >"$work/replay.log" 2>&1 &
pids+=($!)
replay_pid=$!

# The layout of every source file, as .clang-format gives it.
(
  cd "$VELK_ROOT"
  mapfile -t sources < <(find src tests fuzz bench -name '*.cpp' -o -name '*.h' | sort)
  if clang-format --dry-run -Werror "${sources[@]}" >"$work/format.log" 2>&1; then
    echo "clang-format: ${#sources[@]} files as .clang-format lays them out"
  else
    echo "clang-format: FAILED; 'clang-format -i FILE...' lays them out. The first of it:"
    head -n 30 "$work/format.log"
    exit 1
  fi
) >"$work/format-check.log" 2>&1 &
pids+=($!)
format_pid=$!

# The tests, meanwhile.
cd "$VELK_ROOT/build"
jobs=$(nproc)
[ "$jobs" -gt 8 ] && jobs=8
failed=()
# The race and kill tests (label deep) take minutes: they are the deep run's.
ctest --output-on-failure -j "$jobs" -LE deep "$@" || failed+=("ctest")

wait "$lintian_pid" || failed+=("lintian")
cat "$work/lintian.log"
wait "$replay_pid" || failed+=("the fuzz corpora")
wait "$format_pid" || failed+=("clang-format")
cat "$work/format-check.log"
cat "$work/leaks.log" "$work/replay.log"

if [ ${#failed[@]} -gt 0 ]; then
  say "FAILED: ${failed[*]}"
  exit 1
fi
say "all passed in $(( $(date +%s) - began )) s; the deep run is: bash scripts/test.sh --deep"
