#!/usr/bin/env bash
# The daemon's own cost: Korvanix with 16 configured devices on a simulated UPS
# line (8 PLOXA, 8 VARKO) runs for a fixed time; its CPU time per minute and
# resident memory are printed beside those of an idle reference process
# (sleep) measured the same way in the same run. Figures only, no threshold.
#   bash bench/daemon/daemon_load.sh [seconds]   (default 60; build first)
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build"
seconds=${1:-60}
work=$(mktemp -d /tmp/korvanix-bench-XXXXXX)
trap 'kill $sim $daemon $ref 2>/dev/null || true; rm -rf "$work"' EXIT

cp "$top"/data/sample/*.ini "$top"/data/langnew_00.ini "$work"/
ln -s "$build/daemon/Korvanix" "$work/Korvanix"
port=$((35000 + RANDOM % 1000))
/usr/bin/python3 - "$work/dravel.ini" "$port" <<'PY'
import re, sys
path, port = sys.argv[1], sys.argv[2]
text = open(path).read()
text = re.sub(r"\nPort=33000\n", "\nPort=%s\n" % port, text)
# Replace the two sample devices with 16 on the one line.
head = text[: text.index("[UPS_00]")]
tail = text[text.index("[MessConfig]"):]
devices = ""
for i in range(16):
    kind = "PLOXA 10kVA-01" if i < 8 else "VARKO 6kVA-0021"
    devices += ('[UPS_%02d]\nName="UPS-%02d"\nType="%s"\nConnection=0\nPort="%s"\nAddress=%d\n\n'
                % (i, i, kind, "./ups-link", i + 1))
open(path, "w").write(head + devices + tail)
PY
cd "$work"
specs=()
for i in $(seq 1 8); do specs+=("$i:ploxa0"); done
for i in $(seq 9 16); do specs+=("$i:varko21"); done
"$build/tools/upssim/upssim" --link "$work/ups-link" "${specs[@]}" > sim.out 2>&1 &
sim=$!
for _ in $(seq 50); do [ -e "$work/ups-link" ] && break; sleep 0.1; done

./Korvanix -nothreadtest > daemon.out 2>&1 &
daemon=$!
sleep $((seconds + 60)) &
ref=$!
sleep 3  # start-up settles

ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
d0=$(cpu $daemon); r0=$(cpu $ref); t0=$(date +%s.%N)
sleep "$seconds"
d1=$(cpu $daemon); r1=$(cpu $ref); t1=$(date +%s.%N)
drss=$(rss $daemon); rrss=$(rss $ref)
/usr/bin/python3 - "$d0" "$d1" "$r0" "$r1" "$t0" "$t1" "$ticks" "$drss" "$rrss" <<'PY'
import sys
d0, d1, r0, r1, t0, t1, hz, drss, rrss = map(float, sys.argv[1:])
minutes = (t1 - t0) / 60
per_min = lambda a, b: (b - a) / hz / minutes
d, r = per_min(d0, d1), per_min(r0, r1)
print("measured %.0f s" % (t1 - t0))
print("%-30s %12s %12s %10s" % ("process", "CPU s/min", "% of a core", "RSS MB"))
print("%-30s %12.3f %12.3f %10.1f" % ("Korvanix, 16 devices", d, d / 60 * 100, drss / 1024))
print("%-30s %12.3f %12.3f %10.1f" % ("reference (idle sleep)", r, r / 60 * 100, rrss / 1024))
PY
echo "devices with a data log (communicating): $(ls "$work" | grep -c "^data_" || true) of 16"
