# Shared by the set-up scripts: install what is missing, configure and build.
# shellcheck shell=bash

VELK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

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
  apt-get update -qq >&2 || return 1
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# velk_build DIR [cmake options...]: configures and builds in $VELK_ROOT/DIR.
velk_build() {
  local dir="$VELK_ROOT/$1"
  shift
  cmake -S "$VELK_ROOT" -B "$dir" "$@" >/dev/null || return 1
  cmake --build "$dir" -j "$(nproc)"
}

# The program's build; the tests' also need theirs.
VELK_BUILD_PACKAGES=(g++ cmake make nlohmann-json3-dev libncurses-dev)
VELK_TEST_PACKAGES=(pkg-config libgtest-dev libgmock-dev libvterm-dev libexpat1-dev libncurses-dev
  strace cups cups-client cups-bsd)
