#!/usr/bin/env bash
# The daemon's own cost and its answers, each beside a reference of our own
# measured in the same run. Figures only, no threshold.
#  - Korvanix with 1 and with 16 configured devices on a simulated UPS line
#    (16: 8 PLOXA, 8 VARKO) runs for a fixed time: CPU time per minute,
#    resident memory (anonymous and file pages) and wake-ups per second of
#    each thread by its name (voluntary context switches: each is a sleep that
#    ended), beside an idle reference process (sleep) and one that only wakes
#    as often as the daemon.
#  - With one device: GET_DEVDATA answers per second and latency of one client
#    back to back, beside a loopback UDP echo of our own; then the share of a
#    client's polls answered while 20000 junk datagrams are sent, and the
#    daemon's CPU time over that flood.
#  - Power failure to event-log line (five runs, CheckRate 1, DelayOfAlarm 0),
#    and a lost port (the simulated line killed) to communication lost.
#  - The viewer (Merilon, offscreen) at rest beside the daemon with one
#    device, showing that device through the daemon's server: its CPU time
#    per minute and wake-ups per second of all its threads.
#  - With KORVANIX_BEFORE naming another build, everything runs for both and a
#    before/after table closes the run.
#   bash bench/daemon/daemon_load.sh [seconds]   (default 60; build first:
#   Korvanix, upssim, net_bench, Merilon). KORVANIX, UPSSIM and MERILON name
#   other binaries.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build"
seconds=${1:-60}
korvanix=${KORVANIX:-$build/daemon/Korvanix}
upssim=${UPSSIM:-$build/tools/upssim/upssim}
netbench="$build/bench/net/net_bench"
merilon=${MERILON:-$build/bin/Merilon}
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
rss_split() { awk '/RssAnon/ {a=$2} /RssFile/ {f=$2} END {printf "%.1f %.1f", a/1024, f/1024}' "/proc/$1/status"; }
summary=""
note() { summary+="$1"$'\n'; }
# "tid name switches" for every thread of a process: voluntary context
# switches, each the end of a sleep (involuntary ones are the machine's load).
switches() {
  for t in /proc/"$1"/task/*; do
    local name
    name=$(tr ' ' '_' < "$t/comm" 2>/dev/null) || continue
    awk -v t="${t##*/}" -v n="$name" '/^voluntary_ctxt_switches/ {s += $2} END {print t, n, s}' "$t/status" 2>/dev/null || true
  done
}

# Starts the simulated line and the daemon with n devices in a fresh
# directory; sets work, port, sim, daemon.
start_daemon() {
  local n=$1
  work=$(mktemp -d /tmp/korvanix-bench-XXXXXX)
  cp "$top"/data/sample/*.ini "$top"/data/langnew_00.ini "$work"/
  # A copy: the daemon takes its program directory from its own path.
  cp "$korvanix" "$work/Korvanix"
  port=$((35000 + RANDOM % 1000))
  /usr/bin/python3 - "$work/dravel.ini" "$port" "$n" <<'PY'
import re, sys
path, port, n = sys.argv[1], sys.argv[2], int(sys.argv[3])
text = open(path).read()
text = re.sub(r"\nPort=33000\n", "\nPort=%s\n" % port, text)
text = re.sub(r"\nDelayOfAlarm=\d+\n", "\nDelayOfAlarm=0\n", text)
# The sample's devices belong to a group whose jobs replace their own: off,
# so that each device logs its own events.
text = re.sub(r"\nEnabledGroups=\d+\n", "\nEnabledGroups=0\n", text)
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
  (cd "$work" && exec "$upssim" --link "$work/ups-link" --control "$work/ctl" "${specs[@]}" > sim.out 2>&1) &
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
def p(t): return sum(int(l.split()[2]) for l in t.splitlines())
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
  local drss rrss split
  drss=$(rss "$daemon"); rrss=$(rss "$ref"); split=$(rss_split "$daemon")
  kill "$ref" "$tick" 2>/dev/null || true
  /usr/bin/python3 - "$n" "$d0" "$d1" "$e0" "$e1" "$r0" "$r1" "$k0" "$k1" "$rk0" "$rk1" "$t0" "$t1" "$ticks" \
      "$drss" "$rrss" "$hz" "$s0" "$s1" "$split" "$label" > "$work/figures.txt" <<'PY'
import sys
a = sys.argv
n = a[1]
d0, d1, e0, e1, r0, r1, k0, k1, rk0, rk1, t0, t1, hz, drss, rrss, wake = map(float, a[2:18])
def parse(text):
    out = {}
    for line in text.splitlines():
        t, name, s = line.split()
        out[int(t)] = (name.replace("_", " "), int(s))
    return out
s0, s1 = parse(a[18]), parse(a[19])
anon, filepages = a[20].split()
label = a[21]
secs = t1 - t0
tick_ms = lambda x, y: (y - x) / hz * 1000 / (secs / 60)
ns_ms = lambda x, y: (y - x) / 1e6 / (secs / 60)
print("\n%s: %s device(s), measured %.0f s" % (label, n, secs))
print("%-34s %16s %18s %8s %14s" % ("process", "CPU ms/min ticks", "CPU ms/min exact", "RSS MB", "anon/file MB"))
print("%-34s %16.1f %18.1f %8.1f %14s" % ("Korvanix", tick_ms(d0, d1), ns_ms(e0, e1), drss / 1024,
                                          "%s / %s" % (anon, filepages)))
print("%-34s %16s %18.1f %8.1f" % ("reference (idle sleep)", "", ns_ms(r0, r1), rrss / 1024))
print("%-34s %16.1f %18.1f %8s" % ("reference (wakes %.1f/s, no work)" % wake, tick_ms(rk0, rk1), ns_ms(k0, k1), ""))
# Threads by their own names; a build that names none is shown in the order
# of creation: main, Serial, Serial RQ, Network, GSM Modem.
order = ["main", "Serial", "Serial RQ", "Network", "GSM Modem"]
total = 0.0
parts = []
for i, t in enumerate(sorted(s1)):
    name, count = s1[t]
    if i == 0:
        name = "main"
    elif name == "Korvanix":
        name = order[i] if i < len(order) else str(t)
    w = (count - s0.get(t, ("", 0))[1]) / secs
    total += w
    parts.append("%s %.2f" % (name, w))
print("wake-ups/s: total %.2f (%s)" % (total, ", ".join(parts)))
print("FIG %s|%s dev wake-ups/s (all threads)|%.2f" % (label, n, total))
print("FIG %s|%s dev wake-ups/s by thread|%s" % (label, n, "; ".join(parts)))
print("FIG %s|%s dev CPU ms/min|%.1f" % (label, n, ns_ms(e0, e1)))
print("FIG %s|%s dev RSS MB (anon/file)|%.1f (%s/%s)" % (label, n, drss / 1024, anon, filepages))
PY
  grep -v '^FIG ' "$work/figures.txt"
  while IFS= read -r line; do note "${line#FIG }"; done < <(grep '^FIG ' "$work/figures.txt")
  echo "devices communicating (with a data log): $(ls "$work" | grep -c '^data_' || true) of $n"
}

# Seconds from the UPS going on battery (at a random moment of the polling
# second) to its line in the event log; five runs, back on mains in between.
power_failure() {
  local times=()
  for run in 1 2 3 4 5; do
    sleep "0.$((RANDOM % 10))"
    local lines t0 t1
    lines=$(grep -c 'Mains failure' "$work/event.log" 2>/dev/null || true)
    t0=$(date +%s.%N)
    echo "1 battery" > "$work/ctl"
    for _ in $(seq 1000); do
      [ "$(grep -c 'Mains failure' "$work/event.log" 2>/dev/null || true)" -gt "$lines" ] && break
      sleep 0.01
    done
    t1=$(date +%s.%N)
    times+=("$(/usr/bin/python3 -c "import sys; print('%.2f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$t0" "$t1")")
    echo "1 normal" > "$work/ctl"
    sleep 4
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
  echo "power failure to event-log line: ${times[*]} s (median $median s)"
  note "$label|power failure to log line, median of 5 (s)|$median"
}

# Seconds from the simulated line vanishing to communication lost in the log.
lost_port() {
  local lines t0 t1
  lines=$(grep -c 'Communication with the UPS lost' "$work/event.log" 2>/dev/null || true)
  t0=$(date +%s.%N)
  kill -9 "$sim"
  for _ in $(seq 1200); do
    [ "$(grep -c 'Communication with the UPS lost' "$work/event.log" 2>/dev/null || true)" -gt "$lines" ] && break
    sleep 0.1
  done
  t1=$(date +%s.%N)
  local s
  s=$(/usr/bin/python3 -c "import sys; print('%.1f' % (float(sys.argv[2]) - float(sys.argv[1])))" "$t0" "$t1")
  echo "lost port to communication lost: $s s"
  note "$label|lost port to communication lost (s)|$s"
}

# The viewer beside the daemon of measure 1, at rest on its one device (asked
# through the daemon's server, so no click is needed): CPU time per minute and
# wake-ups per second of all its threads, measured as the daemon's.
viewer_at_rest() {
  if [ ! -x "$merilon" ]; then
    echo "viewer at rest: no $merilon (build Merilon)"
    return 0
  fi
  # A copy: the viewer too takes its program directory from its own path, and
  # its libraries and fonts from beside it.
  cp "$merilon" "$work/Merilon"
  for extra in lib fonts; do
    [ -d "$(dirname "$merilon")/$extra" ] && cp -r "$(dirname "$merilon")/$extra" "$work/"
  done
  (cd "$work" && QT_QPA_PLATFORM=offscreen exec ./Merilon 127.0.0.1 1 > viewer.out 2>&1) &
  local viewer=$!
  pids+=("$viewer")
  sleep 5  # the window is up and the device on screen
  local s0 s1 e0 e1 t0 t1
  s0=$(switches "$viewer"); e0=$(cpu_ns "$viewer"); t0=$(date +%s.%N)
  sleep "$seconds"
  s1=$(switches "$viewer"); e1=$(cpu_ns "$viewer"); t1=$(date +%s.%N)
  kill "$viewer" 2>/dev/null || true
  wait "$viewer" 2>/dev/null || true
  local line
  line=$(/usr/bin/python3 - "$e0" "$e1" "$t0" "$t1" "$s0" "$s1" <<'PY'
import sys
e0, e1, t0, t1 = map(float, sys.argv[1:5])
count = lambda text: sum(int(l.split()[2]) for l in text.splitlines())
secs = t1 - t0
print("%.1f %.2f" % ((e1 - e0) / 1e6 / (secs / 60), (count(sys.argv[6]) - count(sys.argv[5])) / secs))
PY
)
  echo "Merilon at rest, one device on screen: CPU ${line% *} ms/min, wake-ups/s (all threads) ${line#* }"
  note "$label|viewer at rest CPU ms/min|${line% *}"
  note "$label|viewer at rest wake-ups/s (all threads)|${line#* }"
}

run_all() {
  label=$1
  korvanix=$2
  measure 1
  viewer_at_rest
  echo
  local remote
  remote=$("$netbench" --remote "$port" 5)
  echo "$remote"
  note "$label|answers/s against the echo|$(echo "$remote" | sed -n 's/^daemon \/ echo: answers\/s \([0-9.]*\).*/\1/p')"
  c0=$(cpu "$daemon"); f0=$(date +%s.%N)
  "$netbench" --flood "$port"
  c1=$(cpu "$daemon"); f1=$(date +%s.%N)
  /usr/bin/python3 -c "import sys; c0,c1,f0,f1,hz=map(float,sys.argv[1:]); print('daemon CPU over the flood: %.0f ms in %.1f s' % ((c1-c0)/hz*1000, f1-f0))" \
    "$c0" "$c1" "$f0" "$f1" "$ticks"
  power_failure
  lost_port
  stop_daemon
  measure 16
  stop_daemon
}

after_binary=$korvanix
if [ -n "${KORVANIX_BEFORE:-}" ]; then run_all before "$KORVANIX_BEFORE"; fi
run_all after "$after_binary"

echo
/usr/bin/python3 - "$summary" <<'PY'
import sys
rows, labels = {}, []
for line in sys.argv[1].splitlines():
    if not line.strip():
        continue
    label, what, value = line.split("|", 2)
    if label not in labels:
        labels.append(label)
    rows.setdefault(what, {})[label] = value
print("| figure | " + " | ".join(labels) + " |")
print("|---|" + "---|" * len(labels))
for what, values in rows.items():
    print("| %s | %s |" % (what, " | ".join(values.get(l, "") for l in labels)))
PY