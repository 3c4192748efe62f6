#!/usr/bin/env bash
# Builds the suite and shows it working on the sample program directory.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
demo=$(mktemp -d /tmp/korvanix-demo-XXXXXX)
cp data/sample/* data/langnew_*.ini "$demo"/
build/tools/inidump/inidump "$demo"
