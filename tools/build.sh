#!/usr/bin/env bash
# Configures and builds one configuration of the tree: build.sh NAME [cmake arguments...]
# NAME is the folder under build/; the rest goes to cmake (e.g. -DQUILL_SANITIZE=address).
# NAME "web" is the browser's build (cmake/toolchains/web.cmake): the game's libraries built for
# WebAssembly first (tools/web-deps.sh, kept in build/web/deps), and the assets of build/plain,
# made there first when missing (their generators run on this machine).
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
if [ "$name" = web ]; then
  # Debian's emscripten runs its JavaScript tools under the node on PATH, which must find Debian's
  # node modules (acorn, from node-acorn).
  export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
  QUILL_JOBS="$jobs" bash "$root/tools/web-deps.sh" "$root/build/web/deps"
  if [ ! -d "$root/build/plain/resources/iphonehd" ] || [ ! -f "$root/build/plain/resources/items_fields.plist" ]; then
    cmake -S "$root" -B "$root/build/plain" -G Ninja >/dev/null
    cmake --build "$root/build/plain" -j "$jobs" --target game_assets game_data
  fi
  args=(-DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/web.cmake" -DCMAKE_BUILD_TYPE=Release
        -DQUILL_WEB_DEPS="$root/build/web/deps" -DQUILL_ASSETS_DIR="$root/build/plain/resources"
        -DQUILL_BUILD_ASSETS=OFF -DQUILL_BUILD_TESTS=OFF -DQUILL_BUILD_BENCH=OFF -DQUILL_BUILD_JNI=OFF
        -DQUILL_BUILD_DESKTOP=OFF -DQUILL_TEST_DRAWING=OFF ${args[@]+"${args[@]}"})
fi
cmake -S "$root" -B "$root/build/$name" -G Ninja ${args[@]+"${args[@]}"} >/dev/null
cmake --build "$root/build/$name" -j "$jobs" ${targets[@]+"${targets[@]}"}
