#!/usr/bin/env bash
# Instructions per sprite of building a batch, counted by callgrind (repeatable, unlike times):
# sprites with position, scale, rotation, colour and opacity, visited and batched each frame.
#   bench/engine/draw/batch_callgrind.sh [BUILD_DIR]      (default build/plain)
# Prints `name: value` lines: moving sprites (transforms recomputed), still sprites, and the
# renderer's own share (ready quads submitted one by one). Target: at most 300 per moving sprite.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"
build="${1:-$root/build/plain}"
program="$build/bench/engine/draw/bench_draw_batch_build"
if [ ! -x "$program" ]; then
  echo "batch_callgrind: $program is not built (cmake --build $build --target bench_draw_batch_build)" >&2
  exit 1
fi
command -v valgrind >/dev/null || { echo "batch_callgrind: valgrind is not installed" >&2; exit 1; }

sprites=2000
frames=20
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for mode in moving static submit; do
  out="$work/callgrind.$mode"
  valgrind --tool=callgrind --callgrind-out-file="$out" --toggle-collect=quill_build_batch \
    "$program" "$mode" "$sprites" "$frames" >/dev/null 2>"$work/log.$mode"
  # The first line of totals (or summary) is the instruction count of the collected function.
  total="$(grep -E '^(totals|summary):' "$out" | head -n 1 | awk '{print $2}')"
  # The priming frame before the loop is counted too: frames + 1 batches.
  awk -v t="$total" -v s="$sprites" -v f="$frames" -v m="$mode" \
    'BEGIN { printf "batch_instructions_per_sprite_%s: %.1f\n", m, t / (s * (f + 1)) }'
done
