# Sourced by the scripts that drive the programs in real time.
# slow_factor <build folder>: how many times slower than a plain build the
# programs of that build run (a sanitized build draws many times slower).
slow_factor() {
  local flags
  flags="$(grep -s '^CMAKE_CXX_FLAGS:' "$1/CMakeCache.txt" || true)"
  if [[ "$flags" == *-fsanitize=thread* ]]; then echo 20
  elif [[ "$flags" == *-fsanitize=address* ]]; then echo 6
  else echo 1
  fi
}
