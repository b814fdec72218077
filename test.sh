#!/usr/bin/env bash
# Builds everything and runs the whole test suite headless.
# With TESSALY_CLANG_CHECK=1 it also checks, while the tests run, that every
# source of the build compiles with Clang (tools/clang_syntax.sh), and fails
# when one does not.
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
build="${TESSALY_BUILD_DIR:-$root/build}"
# Line tables only: enough for backtraces, and a build a third the size.
"$root/scripts/setup.sh" -DTESSALY_TESTS=ON -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy
cd "$build"
clang_pid=
if [[ "${TESSALY_CLANG_CHECK:-0}" == 1 ]]; then
  # At a lower priority than the tests, which wait on their own programs.
  nice -n 10 "$root/tools/clang_syntax.sh" "$build" > "$build/clang_syntax.log" 2>&1 &
  clang_pid=$!
fi
status=0
ctest --output-on-failure -j"$(nproc)" --timeout 600 || status=$?
if [[ -n "$clang_pid" ]]; then
  if ! wait "$clang_pid"; then
    cat "$build/clang_syntax.log"
    status=1
  else
    tail -n 1 "$build/clang_syntax.log"
  fi
fi
exit "$status"
