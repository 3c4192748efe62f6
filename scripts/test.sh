#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test, then builds the
# non-Qt code again with AddressSanitizer and UndefinedBehaviorSanitizer and
# runs its tests.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)

cmake -S . -B build -DKV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$jobs"
(cd build && ctest --output-on-failure -j"$jobs" --timeout 600)
# What the caption check draws elided, per program and language.
grep -h '^caption check' build/Testing/Temporary/LastTest.log || true
# No program a test started may outlive the run (only this tree's are looked at).
bash scripts/leftover_processes.sh build

cmake -S . -B build-asan -DKV_WERROR=ON -DKV_SANITIZE=ON -DKV_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-asan -j"$jobs"
(cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
   ctest --output-on-failure -j"$jobs" --timeout 600)
bash scripts/leftover_processes.sh build-asan

# The daemon's threads once more under ThreadSanitizer.
cmake -S . -B build-tsan -DKV_WERROR=ON -DKV_TSAN=ON -DKV_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=Debug
cmake --build build-tsan -j"$jobs" --target daemon_tests Korvanix
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs" --timeout 600 -R "^(Watchdog|DaemonRun|Devices|LiveLine|SerialLine)\.")
# The USB adapter's reader and writer threads on one descriptor.
cmake --build build-tsan -j"$jobs" --target comm_tests
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs" --timeout 600 -R "^Usb")

# The viewer's link (poll, browse and GUI threads on one socket and record)
# and the command mailbox, against the real daemon.
cmake --build build-tsan -j"$jobs" --target link_tests mailbox_tests upssim
(cd build-tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j"$jobs" --timeout 600 -R "^(link|Mailbox|MailboxClock)\.")
bash scripts/leftover_processes.sh build-tsan

# The daemon's UDP receive path under libFuzzer (clang), for a bounded time.
bash scripts/fuzz_net.sh 60
