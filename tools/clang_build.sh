#!/usr/bin/env bash
# Builds the test suite with Clang in its own build folder (build-clang/) and
# runs it, to keep the code building with Clang as well as with GCC.
# Needs clang++ (Debian package clang); the other packages as scripts/setup.sh.
# Usage: tools/clang_build.sh [-j N]   (N parallel jobs, all processors when none)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-clang"
jobs="$(nproc)"
if [[ "${1:-}" == "-j" && -n "${2:-}" ]]; then jobs="$2"; fi

compiler="$(command -v clang++ || true)"
if [[ -z "$compiler" ]]; then
  echo "clang++ not found: install the Debian package clang" >&2
  exit 2
fi

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
cmake -S "$root" -B "$dir" -G Ninja -DTESSALY_TESTS=ON -DCMAKE_CXX_COMPILER="$compiler"
cmake --build "$dir" -j"$jobs"
cd "$dir"
ctest --output-on-failure -j"$jobs" --timeout 600
