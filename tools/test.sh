#!/usr/bin/env bash
# Installs what is missing, builds every configuration and runs every test:
#   plain     — the whole tree, every test
#   arm64     — cross-built for 64-bit ARM, the tests without GL run under qemu-aarch64
#   armhf     — cross-built for 32-bit ARM (32-bit long and time_t), the same under qemu-arm
#   asan      — ASan + UBSan, every test
#   tsan      — TSan, the tests that use threads
#   fuzz      — each libFuzzer target for a short bounded time (clang)
#   web       — the browser's build (emscripten) and its page's tests in headless Chromium
# Before the builds every C++ file must be formatted (tools/check_format.sh); after the plain build
# clang-tidy checks the shipped code (tools/tidy.sh). Every build treats warnings as errors.
# Ends with one line "N passed, N failed" adding up all configurations; exits non-zero on a failure.
# QUILL_TEST_CONFIGS="plain asan" runs only some of them; QUILL_FUZZ_SECONDS sets the fuzzing time.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
bash tools/setup.sh --cross || { echo "setup failed (what went wrong is above)"; echo "0 passed, 1 failed"; exit 1; }

configs="${QUILL_TEST_CONFIGS:-plain arm64 armhf asan tsan fuzz web}"
fuzz_seconds="${QUILL_FUZZ_SECONDS:-20}"
jobs="${QUILL_JOBS:-$(nproc)}"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:suppressions=$root/tools/ubsan.supp}"
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}"
export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"

# Warnings are errors in every build the test command makes.
strict="-DQUILL_WARNINGS_AS_ERRORS=ON"
total_passed=0
total_failed=0
report=()

# Adds the counts of a ctest run (from its "N% tests passed, F tests failed out of T" line).
count_ctest() {
  local name="$1" log="$2"
  local line passed failed total
  line="$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)"
  if [ -z "$line" ]; then
    if grep -q "No tests were found" "$log"; then
      total_failed=$((total_failed + 1)); report+=("$name: no tests were found"); return
    fi
    total_failed=$((total_failed + 1)); report+=("$name: ctest did not finish"); return
  fi
  failed="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")"
  total="$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")"
  passed=$((total - failed))
  total_passed=$((total_passed + passed)); total_failed=$((total_failed + failed))
  report+=("$name: $passed passed, $failed failed")
}

# What the failed tests printed, kept for the end of the run where it cannot scroll away: each
# failure's status line and up to 120 lines of its output, as ctest wrote them.
failures="$(mktemp)"
trap 'rm -f "$failures"' EXIT
collect_failures() {
  local name="$1" log="$2"
  awk -v config="$name" '
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ || /^ *Start +[0-9]+:/ || /^[0-9]+% tests passed/ { keep = 0 }
    /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ && (/\*\*\*(Failed|Exception|Timeout)/ || / Not Run /) { keep = 1; lines = 0; print "[" config "] " $0; next }
    keep && lines < 120 { print; lines++ }
  ' "$log" >> "$failures"
}

run_ctest() {
  local name="$1"; shift
  local log="$root/build/$name/ctest.log"
  (cd "$root/build/$name" && "$@" --output-on-failure -j "$jobs" --timeout 600) 2>&1 | tee "$log" | tail -n 40
  count_ctest "$name" "$log"
  collect_failures "$name" "$log"
}

build_failed() {
  total_failed=$((total_failed + 1)); report+=("$1: build failed")
}

# A check that is one pass or one failure: check NAME COMMAND...
check() {
  local name="$1"; shift
  if "$@"; then
    total_passed=$((total_passed + 1)); report+=("$name: passed")
  else
    total_failed=$((total_failed + 1)); report+=("$name: FAILED")
  fi
}

echo "=== format ==="
check format bash tools/check_format.sh

for config in $configs; do
  echo "=== $config ==="
  case "$config" in
    plain)
      if bash tools/build.sh plain $strict -DQUILL_BUILD_TESTS=ON -DQUILL_BUILD_BENCH=ON; then
        run_ctest plain ctest
        echo "=== tidy ==="
        check tidy bash tools/tidy.sh "$root/build/plain"
      else build_failed plain; fi ;;
    arm64|armhf)
      # The phone's processors: engine core, game rules and storage with their tests, the save
      # tool and the phone's library, cross-built and run under qemu-user (the toolchain file sets
      # the emulator). The checks across processors compare with the plain build.
      toolchain="$root/cmake/toolchains/$([ "$config" = arm64 ] && echo aarch64-linux-gnu || echo arm-linux-gnueabihf).cmake"
      if bash tools/build.sh "$config" $strict -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILL_BUILD_BENCH=OFF \
           -DQUILL_ASSETS_DIR="$root/build/plain/resources" -DQUILL_BUILD_ASSETS=OFF \
           -DQUILL_NATIVE_BUILD_DIR="$root/build/plain"; then
        run_ctest "$config" ctest
      else build_failed "$config"; fi ;;
    asan)
      if bash tools/build.sh asan $strict -DQUILL_SANITIZE=address -DCMAKE_BUILD_TYPE=RelWithDebInfo \
           -DQUILL_ASSETS_DIR="$root/build/plain/resources" -DQUILL_BUILD_ASSETS=OFF; then
        run_ctest asan ctest
      else build_failed asan; fi ;;
    tsan)
      if bash tools/build.sh tsan $strict -DQUILL_SANITIZE=thread -DQUILL_BUILD_DESKTOP=OFF \
           -DQUILL_ASSETS_DIR="$root/build/plain/resources" -DQUILL_BUILD_ASSETS=OFF --target=tsan_tests; then
        # Without address-space randomisation TSan's shadow memory always fits.
        run_ctest tsan setarch "$(uname -m)" -R ctest -L threads
      else build_failed tsan; fi ;;
    web)
      # The game for the browser, then its page served on 127.0.0.1 and driven in headless
      # Chromium (tests/web/, node's test runner): its "# pass" and "# fail" lines are counted.
      if bash tools/build.sh web $strict; then
        log="$root/build/web/tests.log"
        (cd "$root/tests/web" && node --test --test-concurrency=1 --test-reporter=tap) > "$log" 2>&1
        grep -E '^(not ok|ok) |^# (pass|fail)' "$log" | tail -n 40
        passed="$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$log" | tail -n 1)"
        failed="$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$log" | tail -n 1)"
        if [ -z "$passed" ] || [ -z "$failed" ]; then
          total_failed=$((total_failed + 1)); report+=("web: the page's tests did not finish (build/web/tests.log)")
          tail -n 30 "$log"
        else
          total_passed=$((total_passed + passed)); total_failed=$((total_failed + failed))
          report+=("web: $passed passed, $failed failed")
          [ "$failed" -eq 0 ] || grep -A 30 '^ *not ok' "$log" | head -n 120 >> "$failures"
        fi
      else build_failed web; fi ;;
    fuzz)
      if CC=clang CXX=clang++ bash tools/build.sh fuzz $strict -DQUILL_SANITIZE=fuzzer -DQUILL_BUILD_DESKTOP=OFF \
           -DQUILL_BUILD_ASSETS=OFF --target=fuzz_targets; then
        list="$root/build/fuzz/fuzzers.txt"
        fuzzers=0
        [ -f "$list" ] && fuzzers="$(grep -c . "$list")"
        if [ "$fuzzers" -eq 0 ]; then
          total_failed=$((total_failed + 1)); report+=("fuzz: no targets were found")
        fi
        while read -r fuzzer corpus; do
          [ -n "$fuzzer" ] || continue
          name="$(basename "$fuzzer")"
          # First every file of the corpus once, a check of its own: a case that once mattered must
          # still pass, whatever the timed run below happens to try.
          if [ -z "${corpus:-}" ] || [ -z "$(find "$corpus" -type f -print -quit 2>/dev/null)" ]; then
            total_failed=$((total_failed + 1)); report+=("fuzz $name replay: no corpus")
          elif find "$corpus" -type f -print0 | sort -z |
               xargs -0 "$fuzzer" -timeout=10 -rss_limit_mb=2048 > "$root/build/fuzz/$name.replay.log" 2>&1; then
            total_passed=$((total_passed + 1)); report+=("fuzz $name replay: passed")
          else
            total_failed=$((total_failed + 1)); report+=("fuzz $name replay: FAILED (build/fuzz/$name.replay.log)")
            tail -n 30 "$root/build/fuzz/$name.replay.log"
          fi
          work="$(mktemp -d)"
          [ -n "${corpus:-}" ] && [ -d "$corpus" ] && cp -r "$corpus"/. "$work"/
          # A fixed seed keeps CI's short runs repeatable; run longer or with -seed=0 by hand.
          if "$fuzzer" "$work" -seed="${QUILL_FUZZ_SEED:-1}" -max_total_time="$fuzz_seconds" -timeout=10 -rss_limit_mb=2048 \
               -artifact_prefix="$root/build/fuzz/$name-" \
               -print_final_stats=1 > "$root/build/fuzz/$name.log" 2>&1; then
            total_passed=$((total_passed + 1)); report+=("fuzz $name: passed")
          else
            total_failed=$((total_failed + 1)); report+=("fuzz $name: FAILED (build/fuzz/$name.log)")
            tail -n 30 "$root/build/fuzz/$name.log"
          fi
          rm -rf "$work"
        done < <([ -f "$list" ] && cat "$list")
      else build_failed fuzz; fi ;;
    *) echo "unknown configuration $config"; total_failed=$((total_failed + 1)) ;;
  esac
done

if [ -s "$failures" ]; then
  echo
  echo "=== what the failed tests printed ==="
  cat "$failures"
fi
echo
printf '%s\n' "${report[@]}"
echo "$total_passed passed, $total_failed failed"
[ "$total_failed" -eq 0 ]
