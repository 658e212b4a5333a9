#!/usr/bin/env bash
# Configures and builds one configuration of the tree: build.sh NAME [cmake arguments...]
# NAME is the folder under build/; the rest goes to cmake (e.g. -DQUILL_SANITIZE=address).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
name="$1"; shift
targets=()
args=()
for arg in "$@"; do
  case "$arg" in
    --target=*) targets+=(--target "${arg#--target=}") ;;
    *) args+=("$arg") ;;
  esac
done
jobs="${QUILL_JOBS:-$(nproc)}"
cmake -S "$root" -B "$root/build/$name" -G Ninja "${args[@]}" >/dev/null
cmake --build "$root/build/$name" -j "$jobs" "${targets[@]}"
