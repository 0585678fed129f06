#!/usr/bin/env bash
# The deep run: every test again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), the race and kill tests of windows and commands storing at once (build/), then
# each fuzz target for a bounded time (build-fuzz/). Any sanitizer report, failing test or fuzz
# finding fails the run. Installs the Debian packages it needs when missing,
# or says at once which they are.
#
#   bash scripts/reliability.sh            # both parts (as `bash scripts/test.sh --deep`)
#   bash scripts/reliability.sh asan       # only the sanitizer build and its tests
#   bash scripts/reliability.sh race       # only the race and kill tests (VELK_RACE_SECONDS each)
#   bash scripts/reliability.sh fuzz       # only the fuzz targets
#   bash scripts/reliability.sh asan -R Menu   # what follows the parts goes to ctest
#   VELK_FUZZ_SECONDS=3600 bash scripts/reliability.sh fuzz   # fuzz longer (seconds per target)
set -euo pipefail
source "$(dirname "$0")/common.sh"

fuzz_seconds=${VELK_FUZZ_SECONDS:-60}
# Gentle on a small machine: the sanitized builds take much memory per compiler.
jobs=${VELK_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
parts=()
while [ $# -gt 0 ]; do
  case "$1" in
    asan | race | fuzz) parts+=("$1"); shift ;;
    --) shift; break ;;
    *) break ;;
  esac
done
ctest_args=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(asan race fuzz)
failures=()

say() { echo "reliability: $*"; }

configure_and_build() {  # DIR TARGET [cmake options...]
  local dir="$VELK_ROOT/$1" target=$2
  shift 2
  cmake -S "$VELK_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
}

run_asan() {
  say "tests under AddressSanitizer and UndefinedBehaviorSanitizer (build-asan/)"
  # GCC's maybe-uninitialized analysis gives false alarms on instrumented code (in libstdc++'s
  # <regex>, for one); every other warning still fails the build.
  configure_and_build build-asan all -DVELK_SANITIZE=ON -DVELK_WERROR=ON -DCMAKE_CXX_FLAGS=-Wno-maybe-uninitialized
  local reports="$VELK_ROOT/build-asan/sanitizer-reports"
  rm -rf "$reports"
  mkdir -p "$reports"
  # Children switched to user nobody write their reports here too.
  chmod 1777 "$reports"
  velk_check_leak_checking
  local leaks=$VELK_LEAKS
  # Reports go to files as well as failing the process: a report from a child process, or from
  # the program on a pseudo-terminal where stderr is the screen, is not lost.
  local common="halt_on_error=1:abort_on_error=1:log_path=$reports/report:print_summary=1"
  local status=0
  ASAN_OPTIONS="$common:detect_leaks=$leaks:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1" \
  UBSAN_OPTIONS="$common:print_stacktrace=1" \
  LSAN_OPTIONS="$common" \
    ctest --test-dir "$VELK_ROOT/build-asan" --output-on-failure -j "$jobs" -LE deep ${ctest_args[@]+"${ctest_args[@]}"} || status=$?
  if compgen -G "$reports/report*" >/dev/null; then
    say "sanitizer reports:"
    cat "$reports"/report*
    failures+=("sanitizer reports in build-asan/sanitizer-reports")
  fi
  # GCC's UndefinedBehaviorSanitizer, linked with AddressSanitizer, ignores log_path: its reports
  # reach only stderr, which ctest keeps for passing tests too.
  local kept="$VELK_ROOT/build-asan/Testing/Temporary/LastTest.log"
  local markers='runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer'
  if [ -f "$kept" ] && grep -q -E "$markers" "$kept"; then
    say "sanitizer reports in the tests' output ($kept):"
    grep -E "$markers" "$kept" | head -20
    failures+=("sanitizer reports in the tests' output")
  fi
  [ -f "$kept" ] && grep -h '^\[ full disk \]' "$kept" | sort -u | sed 's/^/reliability: /' || true
  [ $status -eq 0 ] || failures+=("tests failed under the sanitizers")
  [ $status -eq 0 ] && say "every test passed under the sanitizers"
  return 0
}

run_race() {
  say "the race and kill tests, ${VELK_RACE_SECONDS:-60} s each (build/)"
  local maintainer=${VELK_MAINTAINER:-"VELK tests <velk-tests@home.arpa>"}
  VELK_JOBS=$jobs velk_build build -DVELK_WERROR=ON -DVELK_TESTS=ON -DVELK_MAINTAINER="$maintainer" >/dev/null ||
    { failures+=("the build for the race tests"); return 0; }
  local log="$VELK_ROOT/build/race.log" status=0
  ctest --test-dir "$VELK_ROOT/build" --output-on-failure -V -L deep ${ctest_args[@]+"${ctest_args[@]}"} \
    >"$log" 2>&1 || status=$?
  grep -E '\[ (race|kills) \]' "$log" | sed 's/^[0-9]*: /reliability: /' || true
  if [ $status -eq 0 ]; then
    say "the race and kill tests passed"
  else
    say "the race and kill tests FAILED (log: $log); the end of it:"
    tail -n 60 "$log"
    failures+=("the race and kill tests")
  fi
  return 0
}

run_fuzz() {
  say "fuzz targets, ${fuzz_seconds} s each (build-fuzz/)"
  VELK_JOBS=$jobs velk_build_fuzz || { failures+=("the fuzz build"); return 0; }
  local symbolizer
  symbolizer=$(velk_symbolizer)
  velk_check_leak_checking
  local leaks=$VELK_LEAKS
  local target targets
  targets=$(velk_fuzz_targets)
  [ -n "$targets" ] || { failures+=("no fuzz target was built"); return 0; }
  for target in $targets; do
    local bin="$VELK_ROOT/build-fuzz/fuzz/velk_fuzz_$target"
    local corpus="$VELK_ROOT/build-fuzz/corpus/$target"
    local findings="$VELK_ROOT/build-fuzz/findings"
    local log="$VELK_ROOT/build-fuzz/fuzz-$target.log"
    mkdir -p "$corpus" "$findings"
    local extra=() seeds=()
    [ -f "$VELK_ROOT/fuzz/$target.dict" ] && extra+=("-dict=$VELK_ROOT/fuzz/$target.dict")
    [ -d "$VELK_ROOT/fuzz/corpus/$target" ] && seeds+=("$VELK_ROOT/fuzz/corpus/$target")
    local status=0
    # New inputs go to build-fuzz/corpus/, so the seeds in fuzz/corpus/ stay as they are.
    env ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=$leaks" \
      UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
      ${symbolizer:+"ASAN_SYMBOLIZER_PATH=$symbolizer"} \
      "$bin" -max_total_time="$fuzz_seconds" -timeout=10 -detect_leaks="$leaks" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "${extra[@]}" "$corpus" "${seeds[@]}" \
        >"$log" 2>&1 || status=$?
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    if [ $status -eq 0 ]; then
      say "fuzz $target: ${runs:-?} executions in ${fuzz_seconds} s, no crash"
    else
      say "fuzz $target FAILED after ${runs:-?} executions (log: $log); the end of its log:"
      grep -v -E '^#[0-9]+ +(NEW|REDUCE|pulse)' "$log" | tail -40
      grep -m1 '^velk fuzz:' "$log" | sed 's/^/reliability: the finding: /' || true
      say "reproduce with: $bin $(grep -o "$findings/[^ ]*" "$log" | tail -1)"
      failures+=("fuzz target $target")
    fi
  done
  return 0
}

# Everything the parts asked for need, said at once.
needed=("${VELK_BUILD_PACKAGES[@]}")
for part in "${parts[@]}"; do
  case "$part" in
    asan | race) needed+=("${VELK_TEST_PACKAGES[@]}") ;;
    fuzz) velk_fuzz_packages; needed+=("${VELK_FUZZ_PACKAGES[@]}") ;;
  esac
done
velk_need_packages "${needed[@]}"

for part in "${parts[@]}"; do
  case "$part" in
    asan) run_asan ;;
    race) run_race ;;
    fuzz) run_fuzz ;;
  esac
done

if [ ${#failures[@]} -gt 0 ]; then
  for f in "${failures[@]}"; do say "FAILED: $f"; done
  exit 1
fi
say "all passed"
