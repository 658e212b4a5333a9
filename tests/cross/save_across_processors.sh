#!/usr/bin/env bash
# A saved game is the same file on every processor. The record (with clocks in 2040, past where a
# 32-bit time_t or long ends) is encoded by the native save tool and by the cross-built one under
# the emulator: the two files must be byte for byte the same (the cipher takes no random IV or
# salt, so equal records give equal files). Then each tool decodes and shows each file: every
# decode must give the record back and every show the same text, which names the 2040 clocks.
# Usage: save_across_processors.sh NATIVE_TOOL CROSS_TOOL EMULATOR RECORD.json TABLES_DIR
set -uo pipefail
native="$1" cross="$2" emulator="$3" record="$4" tables="$5"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# tool WHO ARGS...: the native tool, or the cross-built one under the emulator.
tool() {
  local who="$1"; shift
  if [ "$who" = native ]; then "$native" "$@"; else "$emulator" "$cross" "$@"; fi
}

for writer in native cross; do
  mkdir -p "$work/$writer"
  tool "$writer" encode "$work/$writer/user-data.dat.bin" < "$record" || fail "$writer encode exited with $?"
done
cmp "$work/native/user-data.dat.bin" "$work/cross/user-data.dat.bin" ||
  fail "the file written on this processor differs from the native one"

for file in native cross; do
  for reader in native cross; do
    name="$file-file-read-by-$reader"
    tool "$reader" decode "$work/$file/user-data.dat.bin" > "$work/decode-$name.json" ||
      fail "$reader decode of the $file file exited with $?"
    tool "$reader" show "$work/$file/user-data.dat.bin" --tables "$tables" > "$work/show-$name.json" ||
      fail "$reader show of the $file file exited with $?"
    python3 - "$record" "$work/decode-$name.json" <<'PY' || fail "decode ($name) is not the record"
import json, sys
wanted, got = (json.load(open(path, encoding="utf-8")) for path in sys.argv[1:3])
sys.exit(0 if wanted == got else 1)
PY
    cmp -s "$work/decode-native-file-read-by-native.json" "$work/decode-$name.json" ||
      fail "decode ($name) differs from the native decode of the native file"
    cmp -s "$work/show-native-file-read-by-native.json" "$work/show-$name.json" || {
      fail "show ($name) differs from the native show of the native file:"
      diff "$work/show-native-file-read-by-native.json" "$work/show-$name.json" | head -n 20
    }
  done
done
for moment in '"utc": "2040-01-01T00:00:00Z"' '"utc": "2040-01-01T00:01:40Z"'; do
  grep -qF "$moment" "$work/show-cross-file-read-by-cross.json" || fail "show does not name the clock $moment"
done

[ "$failed" -eq 0 ] && echo "the saved game is the same file and the same game on both processors"
exit "$failed"
