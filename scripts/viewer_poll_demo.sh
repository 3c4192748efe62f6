#!/usr/bin/env bash
# Shows the viewer's direct-IP poll of a real daemon: the daemon with one
# simulated UPS, and merilon_poll printing name, CS and status text per tick.
# Runs in a private network and IPC namespace of its own (loopback only).
# Usage: scripts/viewer_poll_demo.sh [BUILD_DIR] [TICKS]
set -euo pipefail
build=$(realpath "${1:-build}")
ticks=${2:-8}
if [ -z "${KV_DEMO_NETNS:-}" ]; then
  exec env KV_DEMO_NETNS=1 unshare --ipc --net --map-root-user "$0" "$build" "$ticks"
fi
ip link set lo up
dir=$(mktemp -d)
trap 'kill $sim $daemon 2>/dev/null || true; rm -rf "$dir"' EXIT
mkdir "$dir/d" "$dir/v"
src=$(dirname "$(realpath "$0")")/..
cp "$src"/data/langnew_*.ini "$dir/d/"
cp "$src"/data/langnew_*.ini "$dir/v/"
cp "$build/daemon/Korvanix" "$dir/d/"
port=33000
cat > "$dir/d/dravel.ini" <<INI
[System]
Name="Demo"
Language=0
EventLog=0
Nodemon=1
[Serial]
Device="AUTO"
CheckRate=1
[Network]
CheckRate=1
Server=1
Port=$port
[UPS_00]
Name="Demo-UPS"
Type="PLOXA 10kVA-01"
Connection=0
Port="$dir/d/ups-link"
Address=1
INI
printf '[System]\nLanguage=0\n[Network]\nCheckRate=1\nPort=%s\n' "$port" > "$dir/v/dravel.ini"
"$build/tools/upssim/upssim" --link "$dir/d/ups-link" 1:ploxa0 > "$dir/sim.out" 2>&1 &
sim=$!
sleep 0.5
"$dir/d/Korvanix" -debug > "$dir/d/out.txt" 2>&1 &
daemon=$!
sleep 2
"$build/viewer/link/merilon_poll" --dir "$dir/v/" --ticks "$ticks" 127.0.0.1 1
