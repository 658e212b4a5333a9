#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the tree differs from what the tree's .clang-format
# makes of it. Fix with: clang-format-14 -i FILE...
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
format="$(command -v clang-format-14 || command -v clang-format || true)"
[ -n "$format" ] || { echo "check_format: clang-format-14 is not installed (tools/setup.sh installs it)"; exit 1; }
# Tracked files and new ones not yet added (but not ignored ones, such as build output).
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' '*.c' | sort -u)
bad=()
for file in "${files[@]}"; do
  [ -f "$file" ] || continue
  "$format" --dry-run -Werror "$file" >/dev/null 2>&1 || bad+=("$file")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "check_format: ${#bad[@]} of ${#files[@]} files are not formatted (clang-format-14 -i FILE):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "check_format: ${#files[@]} files formatted"
