#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer (with LeakSanitizer and
# UndefinedBehaviorSanitizer) and under ThreadSanitizer, each in its own build
# folder (build-asan/, build-tsan/), and runs every test program there.
# Usage: tools/sanitize.sh [-j N] [asan] [tsan]   (both when none is named;
#        N parallel build jobs and test programs, all processors when not given)
# The suppression files in tools/sanitizers/ name outside libraries only.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
supp="$root/tools/sanitizers"

jobs="$(nproc)"
if [[ "${1:-}" == "-j" && -n "${2:-}" ]]; then jobs="$2"; shift 2; fi
kinds=("$@")
((${#kinds[@]})) || kinds=(asan tsan)

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

failed=()
for kind in "${kinds[@]}"; do
  case "$kind" in
    asan)
      flags="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
      export ASAN_OPTIONS="detect_leaks=1:strict_init_order=1:detect_stack_use_after_return=1"
      export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      ;;
    tsan)
      flags="-fsanitize=thread -fno-omit-frame-pointer"
      export TSAN_OPTIONS="suppressions=$supp/tsan.supp:print_suppressions=0:second_deadlock_stack=1"
      ;;
    *)
      echo "unknown sanitizer: $kind (asan or tsan)" >&2
      exit 2
      ;;
  esac
  dir="$root/build-$kind"
  echo "== $kind: building in $dir"
  TESSALY_BUILD_DIR="$dir" TESSALY_BUILD_JOBS="$jobs" "$root/scripts/setup.sh" -DTESSALY_TESTS=ON \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="$flags"
  echo "== $kind: running the tests"
  if ! (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 1800); then
    failed+=("$kind")
  fi
done

if ((${#failed[@]})); then
  echo "Sanitizer reports under: ${failed[*]}" >&2
  exit 1
fi
echo "No sanitizer reports."
