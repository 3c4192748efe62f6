#!/usr/bin/env bash
# The daemon's own cost and its answers, each beside a reference of our own
# measured in the same run. Figures only, no threshold.
#  - Korvanix with 1 and with 16 configured devices on a simulated UPS line
#    (16: 8 PLOXA, 8 VARKO) runs for a fixed time: CPU time per minute,
#    resident memory and wake-ups per second of each thread, beside an idle
#    reference process (sleep) and one that only wakes as often as the daemon.
#  - With one device: GET_DEVDATA answers per second and latency of one client
#    back to back, beside a loopback UDP echo; then the share of a client's
#    polls answered while 20000 junk datagrams are sent, and the daemon's CPU
#    time over that flood.
#   bash bench/daemon/daemon_load.sh [seconds]   (default 60; build first:
#   Korvanix, upssim, net_bench). KORVANIX and UPSSIM name other binaries.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build"
seconds=${1:-60}
korvanix=${KORVANIX:-$build/daemon/Korvanix}
upssim=${UPSSIM:-$build/tools/upssim/upssim}
netbench="$build/bench/net/net_bench"
ticks=$(getconf CLK_TCK)
pids=()
work=""
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$work" ] && rm -rf "$work"
  return 0
}
trap cleanup EXIT

cpu() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# CPU time in nanoseconds as the scheduler counts it (exact, unlike the
# clock ticks above), summed over the threads.
cpu_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {print s}'; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
# "tid switches" for every thread of a process (voluntary + involuntary
# context switches: each is a wake-up).
switches() {
  for t in /proc/"$1"/task/*; do
    awk -v t="${t##*/}" '/ctxt_switches/ {s += $2} END {print t, s}' "$t/status" 2>/dev/null || true
  done
}

# Starts the simulated line and the daemon with n devices in a fresh
# directory; sets work, port, sim, daemon.
start_daemon() {
  local n=$1
  work=$(mktemp -d /tmp/korvanix-bench-XXXXXX)
  cp "$top"/data/sample/*.ini "$top"/data/langnew_00.ini "$work"/
  ln -s "$korvanix" "$work/Korvanix"
  port=$((35000 + RANDOM % 1000))
  /usr/bin/python3 - "$work/dravel.ini" "$port" "$n" <<'PY'
import re, sys
path, port, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
text = open(path).read()
text = re.sub(r"\nPort=33000\n", "\nPort=%s\n" % port, text)
head = text[: text.index("[UPS_00]")]
tail = text[text.index("[MessConfig]"):]
devices = ""
for i in range(n):
    kind = "PLOXA 10kVA-01" if i < 8 else "VARKO 6kVA-0021"
    devices += ('[UPS_%02d]\nName="UPS-%02d"\nType="%s"\nConnection=0\nPort="%s"\nAddress=%d\n\n'
                % (i, i, kind, "./ups-link", i + 1))
open(path, "w").write(head + devices + tail)
PY
  local specs=()
  for i in $(seq 1 "$n"); do
    if [ "$i" -le 8 ]; then specs+=("$i:ploxa0"); else specs+=("$i:varko21"); fi
  done
  (cd "$work" && exec "$upssim" --link "$work/ups-link" "${specs[@]}" > sim.out 2>&1) &
  sim=$!
  pids+=("$sim")
  for _ in $(seq 50); do [ -e "$work/ups-link" ] && break; sleep 0.1; done
  (cd "$work" && exec ./Korvanix -nothreadtest > daemon.out 2>&1) &
  daemon=$!
  pids+=("$daemon")
  sleep 5  # start-up settles (threads wait a second, devices identify)
}

stop_daemon() {
  kill "$daemon" "$sim" 2>/dev/null || true
  wait "$daemon" "$sim" 2>/dev/null || true
  rm -rf "$work"
  work=""
}

measure() {
  local n=$1
  start_daemon "$n"
  sleep $((seconds + 30)) &
  local ref=$!
  pids+=("$ref")
  local s0 s1 d0 d1 t0 t1 e0 e1
  # A second reference: a process that only wakes as often as the daemon did
  # in a short look, showing what the wake-ups alone cost on this machine.
  s0=$(switches "$daemon"); sleep 5; s1=$(switches "$daemon")
  local hz
  hz=$(/usr/bin/python3 -c "import sys
def p(t): return sum(int(l.split()[1]) for l in t.splitlines())
print('%.1f' % ((p(sys.argv[2]) - p(sys.argv[1])) / 5.0))" "$s0" "$s1")
  "$netbench" --ticker "$hz" &
  local tick=$!
  pids+=("$tick")
  sleep 1
  s0=$(switches "$daemon"); d0=$(cpu "$daemon"); e0=$(cpu_ns "$daemon")
  local r0 k0 r1 k1 rk0 rk1
  r0=$(cpu_ns "$ref"); k0=$(cpu_ns "$tick"); rk0=$(cpu "$tick"); t0=$(date +%s.%N)
  sleep "$seconds"
  s1=$(switches "$daemon"); d1=$(cpu "$daemon"); e1=$(cpu_ns "$daemon")
  r1=$(cpu_ns "$ref"); k1=$(cpu_ns "$tick"); rk1=$(cpu "$tick"); t1=$(date +%s.%N)
  local drss rrss
  drss=$(rss "$daemon"); rrss=$(rss "$ref")
  kill "$ref" "$tick" 2>/dev/null || true
  /usr/bin/python3 - "$n" "$d0" "$d1" "$e0" "$e1" "$r0" "$r1" "$k0" "$k1" "$rk0" "$rk1" "$t0" "$t1" "$ticks" \
      "$drss" "$rrss" "$hz" "$s0" "$s1" <<'PY'
import sys
a = sys.argv
n = a[1]
d0, d1, e0, e1, r0, r1, k0, k1, rk0, rk1, t0, t1, hz, drss, rrss, wake = map(float, a[2:18])
def parse(text):
    out = {}
    for line in text.splitlines():
        t, s = line.split()
        out[int(t)] = int(s)
    return out
s0, s1 = parse(a[18]), parse(a[19])
secs = t1 - t0
tick_ms = lambda x, y: (y - x) / hz * 1000 / (secs / 60)
ns_ms = lambda x, y: (y - x) / 1e6 / (secs / 60)
print("\n%s device(s), measured %.0f s" % (n, secs))
print("%-34s %16s %18s %8s" % ("process", "CPU ms/min ticks", "CPU ms/min exact", "RSS MB"))
print("%-34s %16.1f %18.1f %8.1f" % ("Korvanix", tick_ms(d0, d1), ns_ms(e0, e1), drss / 1024))
print("%-34s %16s %18.1f %8.1f" % ("reference (idle sleep)", "", ns_ms(r0, r1), rrss / 1024))
print("%-34s %16.1f %18.1f %8s" % ("reference (wakes %.1f/s, no work)" % wake, tick_ms(rk0, rk1), ns_ms(k0, k1), ""))
# Threads in the order they were created: main, Serial, Serial RQ, Network, GSM.
names = ["main", "Serial", "Serial RQ", "Network", "GSM Modem"]
total = 0.0
parts = []
for i, t in enumerate(sorted(s1)):
    w = (s1[t] - s0.get(t, 0)) / secs
    total += w
    parts.append("%s %.1f" % (names[i] if i < len(names) else str(t), w))
print("wake-ups/s: total %.1f (%s)" % (total, ", ".join(parts)))
PY
  echo "devices communicating (with a data log): $(ls "$work" | grep -c '^data_' || true) of $n"
}

measure 1
echo
"$netbench" --remote "$port" 5
c0=$(cpu "$daemon"); f0=$(date +%s.%N)
"$netbench" --flood "$port"
c1=$(cpu "$daemon"); f1=$(date +%s.%N)
/usr/bin/python3 -c "import sys; c0,c1,f0,f1,hz=map(float,sys.argv[1:]); print('daemon CPU over the flood: %.0f ms in %.1f s' % ((c1-c0)/hz*1000, f1-f0))" \
  "$c0" "$c1" "$f0" "$f1" "$ticks"
stop_daemon
measure 16
stop_daemon
