#!/usr/bin/env bash
# Builds the libFuzzer target of the daemon's UDP receive path with clang and
# runs it for a bounded time (seconds, default 60) from a few seed datagrams.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_CXX_FLAGS=-Wno-unknown-warning-option -DCMAKE_C_FLAGS=-Wno-unknown-warning-option \
  -DKV_SANITIZE=ON -DKV_FUZZ=ON -DKV_BUILD_QT=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target net_fuzz

corpus="$build/net_fuzz_corpus"
mkdir -p "$corpus"
# Seeds: a flag byte (bit 0 password protected, bit 1 remote commands ignored),
# then a datagram: header Ident Dev 0 1 Size Password RR, then the payload.
seed() { printf "$2" >"$corpus/$1"; }
hdr() { printf '\\x%02x\\x%02x\\x%02x\\x%02x\\x00\\x00\\x01\\x00\\x%02x\\x%02x\\x00\\x00\\x%02x\\x00\\x%02x\\x00' \
  $(($1 & 255)) $(($1 >> 8)) $(($2 & 255)) $(($2 >> 8)) $(($3 & 255)) $(($3 >> 8)) "$4" "$5"; }
seed identif  "\\x00$(hdr 1 1 22 0 0)**0200"
seed status   "\\x01$(hdr 3 1 22 77 0)**0200"
seed devdata  "\\x00$(hdr 4 1 22 0 0)**0200"
seed browse   "\\x01$(hdr 16 65535 22 0 0)**0200"
seed upsoff   "\\x00$(hdr 14 2 20 0 0)\\x78\\x00\\x05\\x00"
seed upscmd   "\\x02$(hdr 15 1 20 0 0)\\x04\\x00\\x00\\x00"
seed rq_local "\\x00$(hdr 5 2 302 0 0)\\x01\\x00\\x0e\\x00\\xba\\x0b\\x00\\xff\\xb1\\x04$(printf '\\x00%.0s' $(seq 1 268))\\x02\\x00$(printf '\\x00%.0s' $(seq 1 6))"
seed rq_relay "\\x00$(hdr 5 1 302 0 0)\\x01\\x00\\x0e\\x00\\xba\\x0b\\x00\\xff\\xb1\\x04$(printf '\\x00%.0s' $(seq 1 268))\\x02\\x00$(printf '\\x00%.0s' $(seq 1 6))"
seed ans_dev  "\\x00$(hdr 4 1 676 0 1)$(printf '\\x00%.0s' $(seq 1 676))"
seed ans_err  "\\x00$(hdr 250 2 3 0 1)\\x04\\x04\\x00"
seed unknown  "\\x00$(hdr 77 1 16 0 0)"

"$build/daemon/net/fuzz/net_fuzz" -max_total_time="$seconds" -max_len=3000 -timeout=10 \
  -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$build/" "$corpus"
