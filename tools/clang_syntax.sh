#!/usr/bin/env bash
# Checks that every translation unit of a build compiles with Clang: runs
# clang++ -fsyntax-only over each source of the build's compile_commands.json
# with that source's own flags, in parallel, and fails naming each file Clang
# rejects. Cheaper than a second whole build (no code is generated).
# A precompiled header of the GCC build is replaced by one Clang builds from
# the same header list, once per set of flags; a build without one gets one
# of the most used standard headers (and GoogleTest's for the tests) all the
# same, as the GCC build already checks each source's own includes.
# Needs clang++ (Debian package clang) and python3.
# Usage: tools/clang_syntax.sh [-j N] [build folder]   (default: build/, all processors)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
jobs="$(nproc)"
if [[ "${1:-}" == "-j" && -n "${2:-}" ]]; then jobs="$2"; shift 2
elif [[ "${1:-}" == -j?* ]]; then jobs="${1#-j}"; shift; fi
build="${1:-$root/build}"

compiler="$(command -v clang++ || true)"
if [[ -z "$compiler" ]]; then
  echo "clang++ not found: install the Debian package clang" >&2
  exit 2
fi
if [[ ! -f "$build/compile_commands.json" ]]; then
  echo "$build/compile_commands.json not found: configure the build first" >&2
  exit 2
fi
build="$(cd "$build" && pwd)"

exec python3 - "$compiler" "$build" "$jobs" "$root" <<'EOF'
import concurrent.futures, hashlib, json, os, shlex, subprocess, sys

clang, build, jobs, root = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
pch_dir = os.path.join(build, "clang-syntax")
os.makedirs(pch_dir, exist_ok=True)

def clang_args(entry):
    """The entry's flags for clang: no launcher, compiler, output or
    dependency file, and the precompiled header taken out (returned apart)."""
    args = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
    i = 0
    while i < len(args) and not args[i].startswith("-"):
        i += 1  # the launcher (ccache) and the compiler
    out, pch = [], None
    args = args[i:]
    i = 0
    while i < len(args):
        a = args[i]
        if a in ("-o", "-MF", "-MT", "-MQ"):
            i += 2
            continue
        if a in ("-c", "-MD", "-MMD", "-fpch-preprocess", "-Winvalid-pch") or a == entry["file"]:
            i += 1
            continue
        if a == "-include" and i + 1 < len(args) and os.path.basename(args[i + 1]).startswith("cmake_pch"):
            pch = args[i + 1]
            i += 2
            continue
        out.append(a)
        i += 1
    return out, pch

STD = ["algorithm", "array", "atomic", "cerrno", "chrono", "climits", "cmath", "condition_variable", "cstddef",
       "cstdint", "cstdio", "cstdlib", "cstring", "deque", "filesystem", "fstream", "functional", "iterator",
       "limits", "list", "map", "memory", "mutex", "new", "optional", "set", "string", "string_view", "thread",
       "type_traits", "unordered_map", "utility", "vector"]
std_headers = {}
for name, extra in (("std", []), ("std_gtest", ["gtest/gtest.h"])):
    path = os.path.join(pch_dir, name + ".hxx")
    text = "".join(f"#include <{h}>\n" for h in STD + extra)
    if not os.path.exists(path) or open(path, encoding="utf-8").read() != text:
        open(path, "w", encoding="utf-8").write(text)
    std_headers[name] = path

entries = [e for e in json.load(open(os.path.join(build, "compile_commands.json"), encoding="utf-8"))
           if e["file"].endswith((".cpp", ".cc", ".cxx"))]
jobs_list = []
pchs = {}  # (header, flags) -> clang pch file
for e in entries:
    flags, pch = clang_args(e)
    key = None
    if not pch and not any(a.startswith("-Xclang") for a in flags):
        pch = std_headers["std_gtest" if "-DGTEST_HAS_PTHREAD=1" in flags else "std"]
    if pch:
        key = (pch, tuple(flags))
        if key not in pchs:
            name = hashlib.sha1(repr(key).encode()).hexdigest()[:16] + ".pch"
            pchs[key] = os.path.join(pch_dir, name)
    jobs_list.append((e["file"], e["directory"], flags, key))

def run(cmd, cwd):
    p = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return p.returncode, p.stdout

failed = []
with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
    # The precompiled headers first, each from the header's own text.
    def make_pch(key):
        header, flags = key
        return run([clang] + list(flags) + ["-x", "c++-header", header, "-o", pchs[key]], build)
    for key, (rc, text) in zip(pchs, pool.map(make_pch, pchs)):
        if rc != 0:
            sys.stdout.write(text)
            failed.append(key[0])
    def check(job):
        src, cwd, flags, key = job
        cmd = [clang] + flags + ["-fsyntax-only", src]
        if key:
            cmd[1:1] = ["-include-pch", pchs[key]]
        return run(cmd, cwd)
    for (src, *_), (rc, text) in zip(jobs_list, pool.map(check, jobs_list)):
        if text:
            sys.stdout.write(text)
        if rc != 0:
            failed.append(src)

for f in failed:
    name = os.path.relpath(f, root) if f.startswith(root + os.sep) else f
    print("clang cannot compile: " + name, file=sys.stderr)
print(f"clang syntax check: {len(jobs_list)} files, {len(failed)} failed", file=sys.stderr)
sys.exit(1 if failed else 0)
EOF
