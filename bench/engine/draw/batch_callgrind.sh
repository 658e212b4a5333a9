#!/usr/bin/env bash
# Instructions per sprite of building a batch, counted by callgrind (repeatable, unlike times):
# sprites with position, scale, rotation, colour and opacity, visited and batched each frame.
#   bench/engine/draw/batch_callgrind.sh [BUILD_DIR]      (default build/plain)
# Prints `name: value` lines: moving sprites (transforms recomputed), still sprites, and the
# renderer's own share (ready quads submitted one by one). Target: at most 300 per moving sprite.
# Fails when callgrind counted nothing or the program batched no sprites, so a figure of zero can
# never pass for a fast one. QUILL_BENCH_SMOKE=1 runs a few sprites for two frames, to check that
# the whole chain works.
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
if [ "${QUILL_BENCH_SMOKE:-0}" = 1 ]; then
  sprites=50
  frames=2
fi
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() {
  echo "batch_callgrind: $*" >&2
  exit 1
}
for mode in moving static submit; do
  out="$work/callgrind.$mode"
  # The counted function is built so the compiler cannot clone it; its clones are named here too
  # (quill_build_batch.constprop.0 and the like), should another compiler make some anyway.
  valgrind --tool=callgrind --callgrind-out-file="$out" \
    --toggle-collect=quill_build_batch --toggle-collect='quill_build_batch.*' \
    "$program" "$mode" "$sprites" "$frames" >"$work/out.$mode" 2>"$work/log.$mode" ||
    { cat "$work/log.$mode" >&2; fail "$mode: the program failed under callgrind"; }
  # Every sprite must have been batched each frame: four vertices each in the last batch.
  vertices="$(sed -n 's/^batch_build_vertices: //p' "$work/out.$mode")"
  [ "${vertices:-0}" -eq $((sprites * 4)) ] ||
    fail "$mode: the last batch holds ${vertices:-no} vertices, not the $((sprites * 4)) of $sprites sprites"
  # The first line of totals (or summary) is the instruction count of the collected function.
  total="$(grep -E '^(totals|summary):' "$out" | head -n 1 | awk '{print $2}')"
  [ "${total:-0}" -gt 0 ] 2>/dev/null ||
    fail "$mode: callgrind counted no instructions in quill_build_batch (was it inlined or renamed?)"
  # The priming frame before the loop is counted too: frames + 1 batches.
  awk -v t="$total" -v s="$sprites" -v f="$frames" -v m="$mode" \
    'BEGIN { printf "batch_instructions_per_sprite_%s: %.1f\n", m, t / (s * (f + 1)) }'
done
