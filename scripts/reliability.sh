#!/usr/bin/env bash
# The reliability runs: every test again under AddressSanitizer and UndefinedBehaviorSanitizer
# (build-asan/), then each fuzz target for a bounded time (build-fuzz/). Any sanitizer report,
# failing test or fuzz finding fails the run. Installs the Debian packages it needs when missing.
#
#   bash scripts/reliability.sh            # both parts
#   bash scripts/reliability.sh asan       # only the sanitizer build and its tests
#   bash scripts/reliability.sh fuzz       # only the fuzz targets
#   VELK_FUZZ_SECONDS=3600 bash scripts/reliability.sh fuzz   # fuzz longer (seconds per target)
set -euo pipefail
source "$(dirname "$0")/common.sh"

fuzz_seconds=${VELK_FUZZ_SECONDS:-60}
# Gentle on a small machine: the sanitized builds take much memory per compiler.
jobs=${VELK_JOBS:-$(( $(nproc) < 4 ? $(nproc) : 4 ))}
parts=("$@")
[ ${#parts[@]} -eq 0 ] && parts=(asan fuzz)
failures=()

say() { echo "reliability: $*"; }

configure_and_build() {  # DIR TARGET [cmake options...]
  local dir="$VELK_ROOT/$1" target=$2
  shift 2
  cmake -S "$VELK_ROOT" -B "$dir" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
}

# LeakSanitizer stops the process to scan it, which some containers forbid (ptrace). A probe
# without leaks tells whether it can run here, so that a refusal is not taken for a leak: sets
# `leaks` to 1 when it can, to 0 (and says so) when not.
leaks=""
check_leak_checking() {
  [ -n "$leaks" ] && return 0
  local probe
  probe=$(mktemp -d)
  printf 'int main() { return 0; }\n' >"$probe/p.cpp"
  leaks=1
  if g++ -fsanitize=address "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
    ASAN_OPTIONS=detect_leaks=1 "$probe/p" >/dev/null 2>&1 || leaks=0
  fi
  rm -rf "$probe"
  [ $leaks -eq 1 ] || say "LeakSanitizer cannot run here (ptrace is not allowed): leaks are NOT checked in this run"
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
  check_leak_checking
  # Reports go to files as well as failing the process: a report from a child process, or from
  # the program on a pseudo-terminal where stderr is the screen, is not lost.
  local common="halt_on_error=1:abort_on_error=1:log_path=$reports/report:print_summary=1"
  local status=0
  ASAN_OPTIONS="$common:detect_leaks=$leaks:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1" \
  UBSAN_OPTIONS="$common:print_stacktrace=1" \
  LSAN_OPTIONS="$common" \
    ctest --test-dir "$VELK_ROOT/build-asan" --output-on-failure -j "$jobs" || status=$?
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

run_fuzz() {
  local cxx
  cxx=$(command -v clang++ || command -v clang++-14 || true)
  if [ -z "$cxx" ]; then
    failures+=("clang++ not found")
    return 0
  fi
  say "fuzz targets, ${fuzz_seconds} s each (build-fuzz/)"
  configure_and_build build-fuzz velk_fuzz -DCMAKE_CXX_COMPILER="$cxx" -DVELK_FUZZ=ON -DVELK_TESTS=OFF
  local symbolizer
  symbolizer=$(command -v llvm-symbolizer || command -v llvm-symbolizer-14 || true)
  check_leak_checking
  local target
  for target in scores_loader name_loader program key_decoder archive_loader; do
    local bin="$VELK_ROOT/build-fuzz/fuzz/velk_fuzz_$target"
    local corpus="$VELK_ROOT/build-fuzz/corpus/$target"
    local findings="$VELK_ROOT/build-fuzz/findings"
    local log="$VELK_ROOT/build-fuzz/fuzz-$target.log"
    mkdir -p "$corpus" "$findings"
    local extra=()
    [ -f "$VELK_ROOT/fuzz/$target.dict" ] && extra+=("-dict=$VELK_ROOT/fuzz/$target.dict")
    local status=0
    # New inputs go to build-fuzz/corpus/, so the seeds in fuzz/corpus/ stay as they are.
    env ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=$leaks" \
      UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
      ${symbolizer:+"ASAN_SYMBOLIZER_PATH=$symbolizer"} \
      "$bin" -max_total_time="$fuzz_seconds" -timeout=10 -detect_leaks="$leaks" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$target-" "${extra[@]}" "$corpus" "$VELK_ROOT/fuzz/corpus/$target" \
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

for part in "${parts[@]}"; do
  case "$part" in
    asan)
      velk_need_packages "${VELK_BUILD_PACKAGES[@]}" "${VELK_TEST_PACKAGES[@]}"
      run_asan
      ;;
    fuzz)
      velk_need_packages "${VELK_BUILD_PACKAGES[@]}" clang libclang-rt-14-dev llvm-14
      run_fuzz
      ;;
    *)
      echo "usage: bash scripts/reliability.sh [asan] [fuzz]" >&2
      exit 2
      ;;
  esac
done

if [ ${#failures[@]} -gt 0 ]; then
  for f in "${failures[@]}"; do say "FAILED: $f"; done
  exit 1
fi
say "all passed"
