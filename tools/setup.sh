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
# The game alone needs tools/packages.txt; `setup.sh --cross` (the test command) adds the cross builds'.
lists=("$here/packages.txt")
if [ "${1:-}" = "--cross" ]; then lists+=("$here/cross-packages.txt"); fi
mapfile -t wanted < <(cat "${lists[@]}" | grep -v '^\s*#' | sed 's/\s.*//' | grep -v '^$' | sort -u)
native_arch="$(dpkg --print-architecture)"
mapfile -t architectures < <(printf '%s\n' "${wanted[@]}" | sed -n 's/^[^:]*:\([a-z0-9]*\)$/\1/p' |
                             grep -vx "$native_arch" | sort -u)
mapfile -t known_architectures < <(dpkg --print-foreign-architectures)
new_architectures=()
for architecture in "${architectures[@]}"; do
  printf '%s\n' "${known_architectures[@]}" | grep -qx "$architecture" || new_architectures+=("$architecture")
done

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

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

echo "Installing: ${missing[*]}"
updated=0
for attempt in $(seq 1 "$update_attempts"); do
  if apt_waiting update -qq; then updated=1; break; fi
  echo "setup: package-list update failed (try $attempt of $update_attempts)" >&2
  [ "$attempt" -lt "$update_attempts" ] && sleep $((attempt * 10))
done
[ "$updated" -eq 1 ] || fail "the package lists could not be updated"

apt_waiting install -y -qq --no-install-recommends "${missing[@]}" || fail "installing ${missing[*]} failed"
echo "Installed: ${missing[*]}"
