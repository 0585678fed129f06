#!/usr/bin/env bash
# Times each command on a record of twenty rounds and prints one table: the median of repeated
# runs of the built program (Release, in build-bench), each from fork to exit as the shell sees
# it, beside the median of as many runs of /bin/true, which is what starting any program costs.
#
#   bash bench/commands.sh             # 50 runs of each
#   bash bench/commands.sh --runs 200 --dir /some/disk
#
# The import stores into a fresh folder on every run, so its figure holds the fsync of the file
# and of its folder: --dir chooses the disk (default $TMPDIR or /tmp).
set -euo pipefail
source "$(dirname "$0")/../scripts/common.sh"

runs=50
base="${TMPDIR:-/tmp}"
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --dir) base="$2"; shift 2 ;;
    *) echo "usage: bash bench/commands.sh [--runs N] [--dir DIR]" >&2; exit 2 ;;
  esac
done
target_ms=5  # "a few milliseconds"

# GNU time gives a command's peak resident memory.
velk_need_packages "${VELK_BUILD_PACKAGES[@]}" time
build="$VELK_ROOT/build-bench"
cmake -S "$VELK_ROOT" -B "$build" -DCMAKE_BUILD_TYPE=Release -DVELK_TESTS=OFF >/dev/null
cmake --build "$build" --target velk -j 2 >/dev/null
velk="$build/velk"

work=$(mktemp -d "$base/velk-bench-commands-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Twenty rounds, one a week, made by the program itself.
{
  echo "date,score,rating,slope"
  for k in $(seq 0 19); do
    printf '2026-%02d-%02d,%d,%d.%d,%d\n' $((1 + k * 7 / 28)) $((1 + k * 7 % 28)) $((80 + k % 13)) \
      $((69 + k % 5)) $((k % 10)) $((113 + k % 17))
  done
} >"$work/rounds.csv"
mkdir "$work/record"
echo "Pat Golfer" >"$work/record/name.fil"
"$velk" -C "$work/record" import "$work/rounds.csv" >/dev/null



# A club of 1,000 golfers, each a copy of that record.
club_runs=10
mkdir "$work/club"
for k in $(seq 1 1000); do cp -r "$work/record" "$work/club/g$k"; done
club_dirs=("$work"/club/g*)

# Archives of 1,000 and 10,000 rounds, one every two days, some of them nine-hole rounds, beside
# the same twenty slots.
for n in 1000 10000; do
  mkdir "$work/archive$n"
  cp "$work/record/scores" "$work/record/name.fil" "$work/archive$n/"
  awk -v n="$n" 'BEGIN {
    printf "date,holes,score,rating,slope,pcc\r\n"
    for (k = 0; k < n; k++) {
      day = k * 2; y = 1980 + int(day / 360); m = 1 + int((day % 360) / 30); d = 1 + day % 30 % 28
      if (k % 7 == 3) printf "%04d-%02d-%02d,9,%d,35.%d,%d,0\r\n", y, m, d, 40 + k % 9, k % 10, 113 + k % 20
      else printf "%04d-%02d-%02d,18,%d,7%d.%d,%d,%d\r\n", y, m, d, 78 + k % 17, k % 4, k % 10, 110 + k % 30, k % 3 - 1
    }
  }' >"$work/archive$n/archive.csv"
done

# An archive of 1,000,000 rounds (some 29 MB), one a day over 130 years, a tenth of them nine-hole
# rounds, beside the same twenty slots: what the store, the loader and the WHS index cost where
# the rounds are many.
mkdir "$work/archive1000000"
cp "$work/record/scores" "$work/record/name.fil" "$work/archive1000000/"
awk 'BEGIN {
  printf "date,holes,score,rating,slope,pcc\r\n"
  for (k = 0; k < 1000000; k++) {
    y = 1970 + int(k * 130 / 1000000); m = 1 + k % 12; d = 1 + k % 28
    if (k % 10 == 0) printf "%04d-%02d-%02d,9,%d,3%d.%d,%d,0\r\n", y, m, d, 40 + k % 20, 5 + k % 5, k % 10, 55 + k % 100
    else printf "%04d-%02d-%02d,18,%d,%d.%d,%d,%d\r\n", y, m, d, 70 + k % 40, 65 + k % 20, k % 10, 55 + k % 100, k % 5 - 1
  }
}' >"$work/archive1000000/archive.csv"
# An archive of 100,000 rounds, six a day from 1980, for the peak memory of the commands that
# read it all.
mkdir "$work/archive100000"
cp "$work/record/scores" "$work/record/name.fil" "$work/archive100000/"
awk -v n=100000 'BEGIN {
  printf "date,holes,score,rating,slope,pcc\r\n"
  for (k = 0; k < n; k++) {
    day = int(k / 6); y = 1980 + int(day / 336); m = 1 + int((day % 336) / 28); d = 1 + day % 28
    if (k % 7 == 3) printf "%04d-%02d-%02d,9,%d,35.%d,%d,0\r\n", y, m, d, 40 + k % 9, k % 10, 113 + k % 20
    else printf "%04d-%02d-%02d,18,%d,7%d.%d,%d,%d\r\n", y, m, d, 78 + k % 17, k % 4, k % 10, 110 + k % 30, k % 3 - 1
  }
}' >"$work/archive100000/archive.csv"

# median_ms CMD...: the median of $runs runs, in milliseconds with two decimals.
median_ms() {
  local times=() k t0 t1
  for ((k = 0; k < runs; k++)); do
    t0=${EPOCHREALTIME/./}
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    t1=${EPOCHREALTIME/./}
    times+=($((t1 - t0)))
  done
  local sorted
  sorted=$(printf '%s\n' "${times[@]}" | sort -n)
  local mid
  mid=$(echo "$sorted" | sed -n "$(((runs + 1) / 2))p")
  printf '%d.%02d' $((mid / 1000)) $((mid % 1000 / 10))
}

# Each run of the import gets an empty folder of its own, made before the clock starts.
for ((k = 1; k <= runs; k++)); do mkdir "$work/in$k"; done
next=0
import_once() {
  next=$((next + 1))
  "$velk" -C "$work/in$next" import "$work/rounds.csv"
}

floor=$(median_ms /bin/true)
row() {  # row NAME MS [TARGET_MS]
  local verdict target=${3:-$target_ms}
  verdict=$(awk -v ms="$2" -v t="$target" 'BEGIN { print (ms <= t) ? "met" : "MISSED" }')
  printf '| %-44s | %7s ms | %7s ms | %-13s | %s |\n' "$1" "$2" "$floor" "at most $target ms" "$verdict"
}

echo "velk commands on a record of twenty rounds, $runs runs each, medians ($(nproc) cores)"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
echo
printf '| %-44s | %10s | %10s | %-13s | %-6s |\n' "Command" "velk" "/bin/true" "Target" ""
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..46})" "------------" "------------" "---------------" "--------"
row "export" "$(median_ms "$velk" -C "$work/record" export)"
row "export --json" "$(median_ms "$velk" -C "$work/record" export --json)"
row "import FILE (into an empty folder, stored)" "$(median_ms import_once)"
row "report --slope 125 --rating 71.3 --par 72" \
  "$(median_ms "$velk" -C "$work/record" report --slope 125 --rating 71.3 --par 72)"
row "chart FILE.svg" "$(median_ms "$velk" -C "$work/record" chart "$work/trend.svg")"
runs_saved=$runs
runs=$club_runs
row "club DIR... (1,000 folders of twenty rounds)" "$(median_ms "$velk" club "${club_dirs[@]}")" 250
runs=$runs_saved
for n in 1000 10000; do
  row "report, an archive of $n rounds" "$(median_ms "$velk" -C "$work/archive$n" report)" 50
  row "history --csv, an archive of $n rounds" "$(median_ms "$velk" -C "$work/archive$n" history --csv)" 50
done
# The scorecard: a card posted beside an archive of 10,000 rounds (the index of its day read from
# all of them, the round stored), and the course handicaps of a club's 1,000 tees.
cp "$VELK_ROOT/docs/tees.csv" "$work/archive10000/tees.csv"
card_once() {
  "$velk" -C "$work/archive10000" add 2026-06-20 --tee="Heron Marsh Links/White" --gender=m \
    5 9 4 6 5 5 4 5 x 5 5 3 6 5 5 4 5 6
}
row "add --tee HOLE... (stored), 10,000 rounds" "$(median_ms card_once)" 50
awk 'BEGIN {
  printf "course,tee,gender,rating,slope,par,front_rating,front_slope,back_rating,back_slope"
  for (h = 1; h <= 18; h++) printf ",par_%d", h
  for (h = 1; h <= 18; h++) printf ",si_%d", h
  printf "\n"
  for (k = 0; k < 1000; k++) {
    printf "Course %d,Tee %d,%s,%d.%d,%d,72,35.%d,%d,35.%d,%d", int(k / 4), k % 4, k % 2 ? "f" : "m", 68 + k % 8, k % 10,
      100 + k % 50, k % 10, 100 + k % 40, (k + 3) % 10, 105 + k % 40
    for (h = 1; h <= 18; h++) printf ",%d", (h % 9 == 3 || h % 9 == 7) ? 3 : (h % 9 == 4 || h % 9 == 0) ? 5 : 4
    for (h = 1; h <= 18; h++) printf ",%d", (h * 7) % 18 + 1
    printf "\n"
  }
}' >"$work/record/tees.csv"
row "report --tees, a tee file of 1,000 tees" "$(median_ms "$velk" -C "$work/record" report --tees)" 50

# The archive of a million rounds: fewer runs, each figure with the command's peak memory.
big="$work/archive1000000"
added=0
add_once() {
  added=$((added + 1))
  "$@" -C "$big" add "$(printf '2026-%02d-%02d' $((1 + added / 28 % 12)) $((1 + added % 28)))" 88 71.3 128
}
# peak_kb CMD...: the most resident memory of one run, in kB.
peak_kb() {
  /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
  cat "$work/peak"
}
runs_saved=$runs
runs=5
big_row() {  # big_row NAME MEDIAN_CMD... -- PEAK_CMD...
  local ms kb cmd=() peak=()
  shift_to=0
  for a in "${@:2}"; do
    if [ "$a" = "--" ]; then shift_to=1; continue; fi
    if [ $shift_to -eq 0 ]; then cmd+=("$a"); else peak+=("$a"); fi
  done
  [ ${#peak[@]} -eq 0 ] && peak=("${cmd[@]}")
  ms=$(median_ms "${cmd[@]}")
  kb=$(peak_kb "${peak[@]}")
  printf '| %-44s | %7s ms | %7s kB peak | %-13s | %s |\n' "$1" "$ms" "$kb" "under 1000 ms" \
    "$(awk -v ms="$ms" 'BEGIN { print (ms < 1000) ? "met" : "MISSED" }')"
}
echo
echo "an archive of 1,000,000 rounds ($(du -h "$big/archive.csv" | cut -f1)), $runs runs each, medians"
big_row "add DATE SCORE RATING SLOPE (stored)" add_once "$velk" -- "$velk" -C "$big" add 2026-12-31 88 71.3 128
big_row "report" "$velk" -C "$big" report
big_row "history --csv" "$velk" -C "$big" history --csv
runs=$runs_saved
echo
# What the rounds cost: the peak less that of the same command on a record of twenty rounds and
# no archive beyond them, beside the size of the archive's file.
mkdir "$work/twenty"
cp "$work/record/scores" "$work/record/name.fil" "$work/twenty/"
echo "Peak resident memory, one run each: the peak, the same command's on a record of twenty"
echo "rounds, and what lies between them beside the size of archive.csv"
echo
printf '| %-36s | %10s | %10s | %11s | %9s |\n' "Command" "peak" "twenty" "archive.csv" "above / size"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..38})" "------------" "------------" "-------------" "--------------"
for n in 10000 100000; do
  size_kb=$(($(stat -c %s "$work/archive$n/archive.csv") / 1024))
  for cmd in "history --json" "history --csv" "history" "report" "export"; do
    # shellcheck disable=SC2086
    kb=$(peak_kb "$velk" -C "$work/archive$n" $cmd)
    # shellcheck disable=SC2086
    base_kb=$(peak_kb "$velk" -C "$work/twenty" $cmd)
    ratio=$(awk -v a="$kb" -v b="$base_kb" -v s="$size_kb" 'BEGIN { printf "%.1f x", (a - b) / s }')
    printf '| %-36s | %7s kB | %7s kB | %8s kB | %12s |\n' "$cmd, $n rounds" "$kb" "$base_kb" "$size_kb" "$ratio"
  done
done
echo
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
