#!/usr/bin/env bash
# Draws the README's pictures in docs/pictures/ from the program's own screens, run headless on
# a record of twelve rounds, and the chart of its trend. Usage: bash scripts/pictures.sh [BUILD_DIR]
set -euo pipefail
source "$(dirname "$0")/common.sh"
build="${1:-$VELK_ROOT/build}"
velk_need_packages "${VELK_BUILD_PACKAGES[@]}"
cmake -S "$VELK_ROOT" -B "$build" >/dev/null
cmake --build "$build" --target velk_screenshot velk -j 4 >/dev/null

out="$VELK_ROOT/docs/pictures"
scores="$out/sample.scores"
shot() {  # shot FILE TITLE KEYS
  "$build/velk_screenshot" --scores "$scores" --title "$2" "$3" >"$out/$1.tmp"
  mv "$out/$1.tmp" "$out/$1"
  echo "wrote docs/pictures/$1"
}
shot menu.svg "VELK: the main menu" ""
shot handicap-information.svg "VELK: the handicap information" "<F6><F6>"
shot card.svg "VELK: the handicap card for a course of slope 125" $'<F6><F6><F7>125\n'

# The trend, drawn by the chart command from the same record.
record=$(mktemp -d)
trap 'rm -rf "$record"' EXIT
cp "$scores" "$record/scores"
printf 'Pat Golfer\n' >"$record/name.fil"
"$build/velk" -C "$record" chart "$out/trend.svg.tmp"
mv "$out/trend.svg.tmp" "$out/trend.svg"
echo "wrote docs/pictures/trend.svg"
