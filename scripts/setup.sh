#!/usr/bin/env bash
# Installs the missing Debian packages, then configures and builds into build/
# (or the folder TESSALY_BUILD_DIR names), with TESSALY_BUILD_JOBS parallel
# jobs (all processors when not set).
# Usage: scripts/setup.sh [cmake options...] [-- build targets...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${TESSALY_BUILD_DIR:-$root/build}"
jobs="${TESSALY_BUILD_JOBS:-$(nproc)}"

cmake_args=()
targets=()
while (($#)); do
  if [[ "$1" == "--" ]]; then shift; targets=("$@"); break; fi
  cmake_args+=("$1"); shift
done

missing=()
while read -r pkg; do
  [[ -z "$pkg" || "$pkg" == \#* ]] && continue
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
done < "$root/scripts/packages.txt"

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # Wait for another package manager run to let go of its locks.
  apt_opts=(-o DPkg::Lock::Timeout=600)
  if ! "${sudo_cmd[@]}" apt-get "${apt_opts[@]}" update -q; then
    echo "apt-get update failed; trying to install from the package lists at hand" >&2
  fi
  "${sudo_cmd[@]}" apt-get "${apt_opts[@]}" install -y -q --no-install-recommends "${missing[@]}"
fi

# The per-user compiler cache is shared by every clone on the machine.
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$build" -G Ninja ${cmake_args[@]+"${cmake_args[@]}"}
if ((${#targets[@]})); then
  cmake --build "$build" -j"$jobs" --target "${targets[@]}"
else
  cmake --build "$build" -j"$jobs"
fi
