#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then builds the
# non-Qt code again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs its tests, then the daemon's threads under ThreadSanitizer, then the
# fuzzer of the UDP receive path. Every stage runs whatever an earlier one did
# (a stage whose build failed skips only its own tests); the end is one summary
# of what failed where, and the exit status is 1 when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
started=$(date +%s)

failures=()
passed_total=0
failed_total=0

# Runs a step of a stage; a failure is noted under the stage's name.
step() {
  local stage=$1
  shift
  echo "=== [$stage] $*"
  "$@"
  local status=$?
  [ "$status" -eq 0 ] && return 0
  failures+=("$stage: $* (exit $status)")
  failed_total=$((failed_total + 1))
  return 1
}

# ctest in a build folder; its failed tests are listed in the summary.
run_ctest() {
  local stage=$1 dir=$2
  shift 2
  local log
  log=$(mktemp)
  (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600 "$@") 2>&1 | tee "$log"
  local status=${PIPESTATUS[0]}
  local line passed failed
  line=$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -1)
  if [[ $line =~ ([0-9]+)\ tests\ failed\ out\ of\ ([0-9]+) ]]; then
    failed=${BASH_REMATCH[1]}
    passed=$((BASH_REMATCH[2] - failed))
    passed_total=$((passed_total + passed))
    failed_total=$((failed_total + failed))
  fi
  if [ "$status" -ne 0 ]; then
    local names
    names=$(sed -n '/The following tests FAILED:/,$p' "$log" | grep -E '^\s+[0-9]+ - ' | sed -E 's/^\s+[0-9]+ - //' | paste -sd ';' -)
    failures+=("$stage: ctest exit $status${names:+: $names}")
    [ -z "$line" ] && failed_total=$((failed_total + 1))
  fi
  rm -f "$log"
  return "$status"
}

step deps bash scripts/deps.sh

# The main build: everything, warnings as errors.
if step main cmake -S . -B build -DKV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo &&
   step main cmake --build build -j"$jobs"; then
  run_ctest main build
  # What the caption check draws elided, per program and language.
  grep -h '^caption check' build/Testing/Temporary/LastTest.log || true
fi
# No program a test started may outlive the run (only this tree's are looked at).
step main bash scripts/leftover_processes.sh build

if step asan cmake -S . -B build-asan -DKV_WERROR=ON -DKV_SANITIZE=ON -DKV_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=Debug &&
   step asan cmake --build build-asan -j"$jobs"; then
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 run_ctest asan build-asan
fi
step asan bash scripts/leftover_processes.sh build-asan

# The daemon's threads once more under ThreadSanitizer.
if step tsan cmake -S . -B build-tsan -DKV_WERROR=ON -DKV_TSAN=ON -DKV_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=Debug; then
  if step tsan cmake --build build-tsan -j"$jobs" --target daemon_tests Korvanix; then
    TSAN_OPTIONS=halt_on_error=1 run_ctest tsan-daemon build-tsan -R "^(Watchdog|DaemonRun|Devices|LiveLine|SerialLine)\."
  fi
  # The USB adapter's reader and writer threads on one descriptor.
  if step tsan cmake --build build-tsan -j"$jobs" --target comm_tests; then
    TSAN_OPTIONS=halt_on_error=1 run_ctest tsan-usb build-tsan -R "^Usb"
  fi
  # The viewer's link (poll, browse and GUI threads on one socket and record)
  # and the command mailbox, against the real daemon.
  if step tsan cmake --build build-tsan -j"$jobs" --target link_tests mailbox_tests upssim; then
    TSAN_OPTIONS=halt_on_error=1 run_ctest tsan-link build-tsan -R "^(link|Mailbox|MailboxClock)\."
  fi
fi
step tsan bash scripts/leftover_processes.sh build-tsan

# The daemon's UDP receive path under libFuzzer (clang), for a bounded time.
step fuzz bash scripts/fuzz_net.sh 60

minutes=$((($(date +%s) - started + 59) / 60))
echo
echo "=== Summary (about $minutes min)"
if [ ${#failures[@]} -eq 0 ]; then
  echo "Every stage passed: main, ASan/UBSan, TSan, fuzzing."
else
  echo "Failed:"
  for f in "${failures[@]}"; do echo "  $f"; done
fi
# Tests count one each; a step that failed without tests (a build, a check
# for leftover programs, the fuzz run) counts once.
echo "$passed_total passed, $failed_total failed"
[ ${#failures[@]} -eq 0 ]
