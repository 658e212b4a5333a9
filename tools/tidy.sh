#!/usr/bin/env bash
# Runs clang-tidy with the tree's .clang-tidy over the code that ships in the phone library (engine/
# and Classes/) of a configured build: tidy.sh BUILD_DIR. The desktop host, the tools and the tests
# are left out to keep the check cheap on a two-core machine (and the tests' assertion macros
# trip checks that say nothing about the code under test). Fails on any finding.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:?usage: tidy.sh BUILD_DIR}"
jobs="${QUILL_JOBS:-$(nproc)}"
tidy="$(command -v clang-tidy-14 || command -v clang-tidy || true)"
[ -n "$tidy" ] || { echo "tidy: clang-tidy is not installed (tools/setup.sh installs it)"; exit 1; }
[ -f "$build/compile_commands.json" ] || { echo "tidy: $build/compile_commands.json is missing"; exit 1; }
cd "$root"
# Only files the build compiles (a JNI or phone-only file has no compile command here).
mapfile -t files < <(python3 - "$build/compile_commands.json" "$root" <<'PY'
import json, os, sys
root = sys.argv[2]
seen = set()
for entry in json.load(open(sys.argv[1])):
    path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
    rel = os.path.relpath(path, root)
    if rel.split(os.sep)[0] in ("engine", "Classes") and rel not in seen:
        seen.add(rel)
        print(rel)
PY
)
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The compiler's own warnings are the builds' business (they are errors there); here only the
# checks of .clang-tidy count, whichever flags the build was configured with.
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -n 4 "$tidy" -p "$build" --quiet --extra-arg=-Wno-error >"$log" 2>&1
findings="$(grep -E '^[^ ].*: (warning|error): ' "$log" | sort -u)"
if [ -n "$findings" ]; then
  echo "tidy: findings in ${#files[@]} files:"
  echo "$findings"
  exit 1
fi
echo "tidy: ${#files[@]} files clean"
