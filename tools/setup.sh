#!/usr/bin/env bash
# Installs the Debian packages the project needs (tools/packages.txt, and with --cross
# tools/cross-packages.txt for the builds for the phone's processors), only those that are
# missing, so that a run with everything installed is instant. Uses sudo when not run as root. A
# package named "NAME:ARCH" is another architecture's, installed through multiarch: its
# architecture is added to dpkg first.
#
# A freshly booted machine often has another apt or dpkg at work (unattended upgrades, a first
# boot's package-list refresh): we wait for its lock instead of failing at once, retry the
# package-list update a few times, and on failure show the end of what apt said and the command to
# run by hand.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
# The game alone needs tools/packages.txt; `setup.sh --web` (tools/web.sh) adds the browser
# build's tools/web-packages.txt, and `setup.sh --cross` (the test command) adds both those and the
# cross builds'.
mode="${1:-}"
lists=("$here/packages.txt")
case "$mode" in
  --cross) lists+=("$here/cross-packages.txt" "$here/web-packages.txt") ;;
  --web) lists+=("$here/web-packages.txt") ;;
esac
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*#' | sed 's/\s.*//' | grep -v '^$' | sort -u)
native_arch="$(dpkg --print-architecture)"
mapfile -t architectures < <(printf '%s\n' "${wanted[@]}" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' |
                             grep -vx "$native_arch" | sort -u)
mapfile -t known_architectures < <(dpkg --print-foreign-architectures)
new_architectures=()
for architecture in "${architectures[@]}"; do
  printf '%s\n' "${known_architectures[@]}" | grep -qx "$architecture" || new_architectures+=("$architecture")
done

# The browser's build compiles the game's libraries from Debian's source packages
# (tools/web-deps.sh fetches them with `apt-get source`): the archive's deb-src lines, added once
# beside the machine's own sources, for the same release and the security archive.
source_list=/etc/apt/sources.list.d/quill-deb-src.sources
need_update=0
if { [ "$mode" = "--cross" ] || [ "$mode" = "--web" ]; } &&
   ! apt-get indextargets --format '$(IDENTIFIER)' 2>/dev/null | grep -qx Sources; then
  codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
  echo "Adding Debian's source lines for $codename (for tools/web-deps.sh) in $source_list"
  sudo_write=""
  if [ "$(id -u)" -ne 0 ]; then sudo_write="sudo "; fi
  printf '%s\n' "Types: deb-src" "URIs: http://deb.debian.org/debian" \
    "Suites: $codename $codename-updates" "Components: main" \
    "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" "" \
    "Types: deb-src" "URIs: http://deb.debian.org/debian-security" "Suites: $codename-security" \
    "Components: main" "Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg" |
    ${sudo_write}tee "$source_list" >/dev/null
  need_update=1
fi

# The web page's tests drive Debian's Chromium through playwright-core, pinned in
# tests/web/package-lock.json and installed from the npm registry (no browser is downloaded).
if [ "$mode" = "--cross" ]; then
  web_tests="$here/../tests/web"
  if ! cmp -s "$web_tests/package-lock.json" "$web_tests/node_modules/.quill-installed-lock" 2>/dev/null; then
    echo "Installing the web tests' node modules (tests/web/package-lock.json)"
    (cd "$web_tests" && npm ci --no-audit --no-fund --loglevel=error >/dev/null) ||
      { echo "setup: npm could not install tests/web's modules" >&2; exit 1; }
    cp "$web_tests/package-lock.json" "$web_tests/node_modules/.quill-installed-lock"
  fi
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && [ "$need_update" -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo "; fi
# How long to wait for another package manager to let go of its locks, in seconds, and how often a
# package-list update that failed for another reason is tried.
lock_timeout="${QUILL_APT_LOCK_TIMEOUT:-600}"
update_attempts="${QUILL_APT_UPDATE_ATTEMPTS:-3}"
log="$(mktemp "${TMPDIR:-/tmp}/quill-setup.XXXXXX")"
trap 'rm -f "$log"' EXIT

by_hand="${sudo}apt-get update && ${sudo}apt-get install --no-install-recommends ${missing[*]}"
for architecture in "${new_architectures[@]}"; do
  by_hand="${sudo}dpkg --add-architecture $architecture && $by_hand"
done
fail() {
  echo "setup: $1; the end of apt's output:" >&2
  tail -n 25 "$log" | sed 's/^/  | /' >&2
  echo "setup: to install by hand: $by_hand" >&2
  exit 1
}

# Runs a package manager's command, waiting while another process holds one of apt's or dpkg's
# locks (apt's own lock timeout covers only dpkg's lock, not the package lists' or the download
# cache's), for at most lock_timeout seconds in all. Answers the command's status.
deadline=$(($(date +%s) + lock_timeout))
apt_waiting() {
  waiting_for_locks env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$lock_timeout" "$@"
}
waiting_for_locks() {
  local said=0
  while true; do
    : >"$log.run"
    # shellcheck disable=SC2086
    if ${sudo}"$@" >"$log.run" 2>&1; then
      cat "$log.run" >>"$log"; rm -f "$log.run"; return 0
    fi
    cat "$log.run" >>"$log"
    if grep -qi "Could not get lock\|Unable to lock\|Unable to acquire the dpkg frontend lock\|lock was locked\|database is locked" "$log.run" &&
       [ "$(date +%s)" -lt "$deadline" ]; then
      if [ "$said" -eq 0 ]; then
        echo "setup: another package manager is at work; waiting for it (at most ${lock_timeout} s)" >&2
        said=1
      fi
      sleep 5
      continue
    fi
    rm -f "$log.run"; return 1
  done
}

for architecture in "${new_architectures[@]}"; do
  echo "Adding the architecture $architecture to dpkg (for the cross builds' libraries)"
  waiting_for_locks dpkg --add-architecture "$architecture" || fail "dpkg could not add the architecture $architecture"
done

echo "Installing: ${missing[*]:-(nothing; the package lists only)}"
updated=0
for attempt in $(seq 1 "$update_attempts"); do
  if apt_waiting update -qq; then updated=1; break; fi
  echo "setup: package-list update failed (try $attempt of $update_attempts)" >&2
  [ "$attempt" -lt "$update_attempts" ] && sleep $((attempt * 10))
done
[ "$updated" -eq 1 ] || fail "the package lists could not be updated"

[ ${#missing[@]} -eq 0 ] && exit 0
apt_waiting install -y -qq --no-install-recommends "${missing[@]}" || fail "installing ${missing[*]} failed"
echo "Installed: ${missing[*]}"
