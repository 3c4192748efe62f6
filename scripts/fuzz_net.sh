#!/usr/bin/env bash
# Builds the libFuzzer target of what strangers write to the daemon (its UDP
# receive path: the server's handlers and the client's answers, and the
# operators' mailbox gate) with clang and runs it for a bounded time (seconds,
# default 60) from a seed corpus of valid datagrams and mailbox requests and a
# dictionary of the wire's identifiers, both written from the wire layouts.
# Ends with the coverage reached, beside the coverage of the seeds alone.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option -DCMAKE_C_FLAGS=-Wno-unknown-warning-option \
  -DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target net_fuzz net_fuzz_seeds

# A fresh corpus each run, so that its figure says what this run found.
corpus="$build/net_fuzz_corpus"
rm -rf "$corpus"
mkdir -p "$corpus"
"$build/daemon/net/fuzz/net_fuzz_seeds" "$corpus" "$build/net_fuzz.dict"

log="$build/net_fuzz.log"
status=0
"$build/daemon/net/fuzz/net_fuzz" -max_total_time="$seconds" -max_len=3000 -timeout=10 \
  -dict="$build/net_fuzz.dict" -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/" \
  "$corpus" 2>&1 | tee "$log" || status=$?

figure() { grep -E "#[0-9]+[[:space:]]+$1" "$log" | tail -1 | grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' || true; }
seeds=$(figure INITED)
end=$(figure DONE)
[ -z "$end" ] && end=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -1 || true)
echo "fuzz coverage: seeds ${seeds:-?}; after ${seconds} s ${end:-?}"
exit "$status"
