# Shared by the set-up scripts: install what is missing, configure and build.
# shellcheck shell=bash

VELK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# apt-get, waiting for the machine's own apt jobs rather than failing at once: dpkg's lock through
# apt's own timeout, and the locks it does not wait for (the package lists' during an update, the
# downloads') by trying again, for up to ten minutes in all.
velk_apt() {
  local log status waited=0
  log=$(mktemp)
  for (( ; ; )); do
    status=0
    apt-get -o DPkg::Lock::Timeout=600 "$@" >"$log" 2>&1 || status=$?
    if [ $status -ne 0 ] && [ $waited -lt 600 ] && grep -q 'Could not get lock' "$log"; then
      [ $waited -eq 0 ] && echo "velk: another apt job holds its lock; waiting for it" >&2
      sleep 5
      waited=$((waited + 5))
      continue
    fi
    cat "$log" >&2
    rm -f "$log"
    return $status
  done
}

# Installs the Debian packages given that are not installed yet (as root), or says how to.
velk_need_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "velk: these Debian packages are missing: ${missing[*]}" >&2
    echo "velk: install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
  echo "velk: installing ${missing[*]}" >&2
  export DEBIAN_FRONTEND=noninteractive
  velk_apt update -qq || return 1
  velk_apt install -y -qq --no-install-recommends "${missing[@]}"
}

# How many compilers a build runs at once: VELK_JOBS, else one per core.
velk_jobs() { echo "${VELK_JOBS:-$(nproc)}"; }

# velk_build DIR [cmake options...]: configures and builds in $VELK_ROOT/DIR.
velk_build() {
  local dir="$VELK_ROOT/$1"
  shift
  cmake -S "$VELK_ROOT" -B "$dir" "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$(velk_jobs)"
}

# The program's build; the tests' also need theirs.
VELK_BUILD_PACKAGES=(g++ cmake make nlohmann-json3-dev libncurses-dev)
VELK_TEST_PACKAGES=(pkg-config libgtest-dev libgmock-dev libvterm-dev libexpat1-dev libncurses-dev
  cups cups-client cups-bsd)
# What the package check needs besides the build: cpack's dependency list, the manual page's
# check, lintian, the terminfo entries the terminal tests use, and the layout's check.
VELK_PACKAGE_CHECK_PACKAGES=(dpkg-dev file groff-base lintian ncurses-term clang-format)

# --- The fuzz targets: clang, its libFuzzer and sanitizer runtimes, and its symbolizer ---------

# The major version of clang: the installed one's, else the one apt would install (the package
# lists are fetched first as root when they say nothing). Empty when neither can tell.
velk_clang_version() {
  local v=""
  if command -v clang++ >/dev/null; then
    v=$(clang++ --version 2>/dev/null | sed -n 's/.*clang version \([0-9][0-9]*\).*/\1/p' | head -n 1)
  fi
  if [ -z "$v" ]; then
    v=$(apt-cache policy clang 2>/dev/null | sed -n 's/^ *Candidate: *\([0-9]*:\)\{0,1\}\([0-9][0-9]*\).*/\2/p')
  fi
  if [ -z "$v" ] && [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive velk_apt update -qq >/dev/null 2>&1 || true
    v=$(apt-cache policy clang 2>/dev/null | sed -n 's/^ *Candidate: *\([0-9]*:\)\{0,1\}\([0-9][0-9]*\).*/\2/p')
  fi
  echo "$v"
}

# Sets VELK_FUZZ_PACKAGES to the Debian packages the fuzz build needs, named for clang's version;
# fails, saying why, when that version cannot be found out.
velk_fuzz_packages() {
  local v
  v=$(velk_clang_version)
  if [ -z "$v" ]; then
    echo "velk: cannot tell which clang apt would install (apt-cache policy clang names none);" >&2
    echo "velk: the fuzz targets need clang, and libclang-rt-N-dev and llvm-N of its version N" >&2
    return 1
  fi
  VELK_CLANG_VERSION=$v
  VELK_FUZZ_PACKAGES=(clang "libclang-rt-$v-dev" "llvm-$v")
}

# The fuzz build in build-fuzz/: every target of fuzz/CMakeLists.txt, with clang.
velk_build_fuzz() {
  local cxx
  cxx=$(command -v clang++ || command -v "clang++-${VELK_CLANG_VERSION:-}" || true)
  if [ -z "$cxx" ]; then
    echo "velk: clang++ not found" >&2
    return 1
  fi
  cmake -S "$VELK_ROOT" -B "$VELK_ROOT/build-fuzz" -DCMAKE_CXX_COMPILER="$cxx" -DVELK_FUZZ=ON -DVELK_TESTS=OFF \
    >/dev/null || return 1
  cmake --build "$VELK_ROOT/build-fuzz" -j "$(velk_jobs)" --target velk_fuzz
}

# The fuzz targets that build-fuzz/ holds, one name a line (scores_loader, ...): those that the
# build system names, as fuzz/CMakeLists.txt makes them, and that built as programs.
velk_fuzz_targets() {
  local t
  cmake --build "$VELK_ROOT/build-fuzz" --target help 2>/dev/null |
    sed -n -E 's/^(\.\.\. )?velk_fuzz_([A-Za-z0-9_]+)(: .*)?$/\2/p' | sort -u |
    while read -r t; do
      if [ -f "$VELK_ROOT/build-fuzz/fuzz/velk_fuzz_$t" ] && [ -x "$VELK_ROOT/build-fuzz/fuzz/velk_fuzz_$t" ]; then
        echo "$t"
      fi
    done
}

# The symbolizer for sanitizer reports, when there is one.
velk_symbolizer() {
  command -v llvm-symbolizer || command -v "llvm-symbolizer-${VELK_CLANG_VERSION:-}" || true
}

# LeakSanitizer stops the process to scan it, which some containers forbid (ptrace). A probe
# without leaks tells whether it can run here, so that a refusal is not taken for a leak: sets
# VELK_LEAKS to 1 when it can, to 0 (and says so) when not.
VELK_LEAKS=""
velk_check_leak_checking() {
  [ -n "$VELK_LEAKS" ] && return 0
  local probe
  probe=$(mktemp -d)
  printf 'int main() { return 0; }\n' >"$probe/p.cpp"
  VELK_LEAKS=1
  if g++ -fsanitize=address "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
    ASAN_OPTIONS=detect_leaks=1 "$probe/p" >/dev/null 2>&1 || VELK_LEAKS=0
  fi
  rm -rf "$probe"
  [ $VELK_LEAKS -eq 1 ] ||
    echo "velk: LeakSanitizer cannot run here (ptrace is not allowed): leaks are NOT checked in this run" >&2
}
