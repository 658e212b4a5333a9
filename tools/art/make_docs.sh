#!/usr/bin/env bash
# Remakes the README's pictures under docs/ (the atlases' contact sheet and the cast) from freshly
# drawn atlases, independent of any build folder:
#     bash tools/art/make_docs.sh
# (A configured build offers the same as: cmake --build build/<name> --target docs_pictures)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
python="/usr/bin/python3"
[ -x "$python" ] || python="python3"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
tool="$root/tools/art/generate.py"
for atlas in $("$python" -B "$tool" list | awk '$1 == "ATLAS" { print $2 }'); do
  "$python" -B "$tool" atlas "$atlas" --out "$work" --art "$root/assets/art"
done
"$python" -B "$tool" docs --assets "$work" --out "$root/docs"
echo "docs: wrote $root/docs/atlases.png and $root/docs/cast.png"
