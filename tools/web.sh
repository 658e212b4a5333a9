#!/usr/bin/env bash
# Builds the game for the browser and serves it on http://127.0.0.1:8080 (web.sh [PORT]).
# Installs what is missing first (tools/setup.sh --web), builds with tools/build.sh web, then serves
# build/web/site/ with tools/web_server.py until Ctrl+C. Open the address in a browser; on a phone
# the page installs to the home screen and plays offline after its first visit.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
bash "$root/tools/setup.sh" --web
QUILL_JOBS="${QUILL_JOBS:-$(nproc)}" bash "$root/tools/build.sh" web
exec python3 "$root/tools/web_server.py" "$root/build/web/site" "${1:-8080}"
