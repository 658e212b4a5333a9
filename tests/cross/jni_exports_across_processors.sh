#!/usr/bin/env bash
# The phone's library offers the JVM the same entry on every processor: its defined dynamic
# symbols with C linkage (what System.loadLibrary and the JVM look up; JNI_OnLoad registers the
# natives) are the same set, of the same kinds, as the native library's, and JNI_OnLoad is among
# them as a function. C++ symbols are left out: their mangled names spell `long` differently where
# it is 32 bits wide, and nothing on the Java side looks them up.
# Usage: jni_exports_across_processors.sh NATIVE_NM NATIVE_LIBRARY CROSS_NM CROSS_LIBRARY
set -uo pipefail
native_nm="$1" native_library="$2" cross_nm="$3" cross_library="$4"

entry() { "$1" -D --defined-only "$2" | awk 'NF == 3 && $3 !~ /^_Z/ { print $2, $3 }' | sort; }

native="$(entry "$native_nm" "$native_library")" || { echo "FAILED: $native_nm could not read $native_library"; exit 1; }
cross="$(entry "$cross_nm" "$cross_library")" || { echo "FAILED: $cross_nm could not read $cross_library"; exit 1; }
failed=0
if ! grep -qx "T JNI_OnLoad" <<<"$cross"; then
  echo "FAILED: $cross_library does not define JNI_OnLoad as a function"; failed=1
fi
if [ "$native" != "$cross" ]; then
  echo "FAILED: the C-linkage exports differ (< native, > this processor):"
  diff <(echo "$native") <(echo "$cross") | head -n 40
  failed=1
fi
[ "$failed" -eq 0 ] && echo "both libraries export: $(tr '\n' ' ' <<<"$cross")"
exit "$failed"
