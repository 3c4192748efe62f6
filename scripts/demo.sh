#!/usr/bin/env bash
# Builds the suite and runs the daemon in the foreground with its trace, polling
# a simulated UPS line (one PLOXA and one VARKO device) from a fresh copy of the
# sample program directory. Ctrl-C stops the daemon and the simulator.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Korvanix upssim inidump

demo=$(mktemp -d /tmp/korvanix-demo-XXXXXX)
cp data/sample/* data/langnew_*.ini "$demo"/
cp -r data/html "$demo"/html
ln -s "$top/build/daemon/Korvanix" "$demo/Korvanix"
# A port of its own, so the demo never meets an installed daemon.
sed -i "s/^Port=33000$/Port=$((34000 + RANDOM % 1000))/" "$demo/dravel.ini"
cd "$demo"
build="$top/build"
"$build/tools/inidump/inidump" "$demo"

"$build/tools/upssim/upssim" --link "$demo/ups-link" --control "$demo/ups-control" \
  --record "$demo/ups-frames.log" 1:ploxa0 2:varko21 > "$demo/upssim.out" &
sim=$!
trap 'kill $sim 2>/dev/null || true' EXIT
for _ in $(seq 50); do [ -e "$demo/ups-link" ] && break; sleep 0.1; done
echo
echo "Program directory: $demo"
echo "Switch the simulated UPS with e.g.: echo '1 battery' > $demo/ups-control"
echo "Ctrl-C stops the daemon and the simulator."
"$demo/Korvanix" -debug || true
