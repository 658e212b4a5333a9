#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh"
# The same configuration the tests use, building only what the game needs.
bash "$root/tools/build.sh" plain --target=quillstone77 --target=game_assets --target=game_data
game="$root/build/plain/desktop/quillstone77"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: making a headless screenshot instead (build/plain/screenshot.png)."
  exec "$game" --headless --frames 120 --screenshot "$root/build/plain/screenshot.png" "$@"
fi
exec "$game" "$@"
