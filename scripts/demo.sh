#!/usr/bin/env bash
# Builds the suite and runs the daemon on a simulated UPS line (one PLOXA and
# one VARKO device) from a fresh copy of the sample program directory, starts
# the viewer Merilon beside it (on a virtual display under Xvfb when there is
# no display), and shows the event log as lines arrive; the daemon's trace goes
# to trace.txt there. Ctrl-C stops everything and removes the directory.
set -euo pipefail
cd "$(dirname "$0")/.."
top=$(pwd)
bash scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target Korvanix Brennet upssim inidump Merilon
build="$top/build"

demo=$(mktemp -d /tmp/korvanix-demo-XXXXXX)
pids=()
cleanup() {
  # A second Ctrl-C or the daemon's own stop must not cut the clean-up short;
  # the last started goes first (the viewer before its display).
  trap '' INT TERM
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$demo"
}
trap cleanup EXIT
trap 'exit 0' INT TERM

cp -p data/sample/* data/langnew_*.ini data/ups_shut.tpl "$demo"/
cp -r data/html "$demo"/html
# The programs take their directory from their own executable: copies, not links.
cp "$build/daemon/Korvanix" "$build/console/Brennet" "$build/bin/Merilon" "$demo"/
# The viewer finds its widget library in lib/ beside it.
mkdir -p "$demo/lib"
cp -P "$build"/bin/lib/libvelwidgets.so* "$demo/lib"/
# A port of its own, so the demo never meets an installed daemon; each UPS's
# own jobs run (the sample's group would otherwise take them over).
sed -i -e "s/^Port=33000$/Port=$((34000 + RANDOM % 1000))/" -e 's/^DeviceActions=1$/DeviceActions=0/' \
  "$demo/dravel.ini"
cd "$demo"
"$build/tools/inidump/inidump" "$demo"

"$build/tools/upssim/upssim" --link "$demo/ups-link" --control "$demo/ups-control" \
  --record "$demo/ups-frames.log" 1:ploxa0 2:varko21 > "$demo/upssim.out" &
pids+=($!)
for _ in $(seq 50); do [ -e "$demo/ups-link" ] && break; sleep 0.1; done

"$demo/Korvanix" -debug > "$demo/trace.txt" 2>&1 &
daemon=$!
pids+=($daemon)
for _ in $(seq 50); do grep -q . "$demo/event.log" 2>/dev/null && break; sleep 0.1; done

# The viewer: on the user's display, else on a virtual one.
viewer_display=${DISPLAY:-}
if [ -z "$viewer_display" ] && command -v Xvfb >/dev/null 2>&1; then
  Xvfb -displayfd 3 -screen 0 1100x720x24 -nolisten tcp 3>"$demo/xvfb.display" >"$demo/xvfb.txt" 2>&1 &
  pids+=($!)
  for _ in $(seq 50); do grep -q . "$demo/xvfb.display" 2>/dev/null && break; sleep 0.1; done
  viewer_display=":$(head -n 1 "$demo/xvfb.display")"
fi
if [ -n "$viewer_display" ]; then
  DISPLAY=$viewer_display "$demo/Merilon" > "$demo/viewer.txt" 2>&1 &
  pids+=($!)
  viewer_note="The viewer Merilon runs on display $viewer_display (its output: $demo/viewer.txt)."
else
  viewer_note="No display and no Xvfb: the viewer was not started."
fi

cat <<EOF

$viewer_note
Program directory: $demo (removed when the demo ends)
In another terminal:
  echo '1 battery' > $demo/ups-control   # UPS-A (address 1) on battery
  echo '1 normal'  > $demo/ups-control   # mains back
  $demo/Brennet                          # the console configurator on this directory
The daemon's trace: $demo/trace.txt. Ctrl-C ends the demo.

Event log ($demo/event.log):
EOF
touch "$demo/event.log"
tail -n +1 -F "$demo/event.log" 2>/dev/null &
pids+=($!)
status=0
wait "$daemon" || status=$?
echo "The daemon ended with status $status; its last trace lines:"
tail -n 5 "$demo/trace.txt"
