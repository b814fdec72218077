#!/usr/bin/env bash
# Builds the test suite under AddressSanitizer (with LeakSanitizer and
# UndefinedBehaviorSanitizer) and under ThreadSanitizer, each in its own build
# folder (build-asan/, build-tsan/), and runs every test program there.
# Usage: tools/sanitize.sh [-j N] [asan] [tsan]   (both when none is named;
#        N parallel build jobs and test programs, all processors when not given)
# The suppression files in tools/sanitizers/ name outside libraries only.
# A failed test is told apart from a sanitizer report: the end lists the tests
# whose output holds a report and the tests that failed without one.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
supp="$root/tools/sanitizers"

jobs="$(nproc)"
if [[ "${1:-}" == "-j" && -n "${2:-}" ]]; then jobs="$2"; shift 2; fi
kinds=("$@")
((${#kinds[@]})) || kinds=(asan tsan)

export QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy

# reports_in <ctest log>: one line per test whose output holds a sanitizer
# report: the test's name, a tab, the report's first line.
reports_in() {
  awk '
    /^[0-9]+\/[0-9]+ Testing: / { test = $0; sub(/^[0-9]+\/[0-9]+ Testing: /, "", test); out = 0; next }
    /^Output:$/ { out = 1; next }
    /^<end of output>$/ { out = 0; next }
    out && !(test in seen) &&
      /ERROR: (AddressSanitizer|LeakSanitizer|ThreadSanitizer)|WARNING: ThreadSanitizer|: runtime error: / {
      seen[test] = 1
      line = $0
      sub(/^==[0-9]+==/, "", line)
      print test "\t" line
    }
  ' "$1"
}

reported=()  # "kind: test: first line of its report"
failed=()    # "kind: test", failed with no report in its output
unrun=()     # kinds whose ctest left no results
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
  ran=1
  rm -f "$dir/Testing/Temporary/LastTest.log" "$dir/Testing/Temporary/LastTestsFailed.log"
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 1800) || ran=0
  # Every test's whole output is in ctest's log, passed or failed.
  log="$dir/Testing/Temporary/LastTest.log"
  if [[ ! -s "$log" ]]; then
    unrun+=("$kind")
    continue
  fi
  while IFS=$'\t' read -r test line; do
    reported+=("$kind: $test: $line")
  done < <(reports_in "$log")
  if [[ -s "$dir/Testing/Temporary/LastTestsFailed.log" ]]; then
    while IFS= read -r test; do
      # A test that failed with a report is listed with its report only.
      printf '%s\n' ${reported[@]+"${reported[@]}"} | grep -qF "$kind: $test: " ||
        failed+=("$kind: $test")
    done < <(cut -d: -f2- "$dir/Testing/Temporary/LastTestsFailed.log")
  elif ((!ran)); then
    unrun+=("$kind")
  fi
done

status=0
if ((${#reported[@]})); then
  echo "Sanitizer reports (test: the report's first line):" >&2
  printf '  %s\n' "${reported[@]}" >&2
  status=1
fi
if ((${#failed[@]})); then
  echo "Tests that failed without a sanitizer report:" >&2
  printf '  %s\n' "${failed[@]}" >&2
  status=1
fi
if ((${#unrun[@]})); then
  echo "ctest ended without test results under: ${unrun[*]}" >&2
  status=1
fi
if ((status)); then exit 1; fi
echo "All tests passed; no sanitizer reports."
