#!/usr/bin/env bash
# Usage: scripts/leftover_processes.sh <build dir>
# Fails (status 1, listing them) when programs of the suite that tests started
# still run after the tests of <build dir> ended: a daemon, simulator or server
# left behind holds ports and segment keys and makes later runs flaky. Only
# processes of that tree count (working directory or program inside it, or a
# program directory a test placed there), so the tests of another checkout
# running at the same time are neither seen nor touched.
set -uo pipefail
tree=$(realpath "$1")
suite='^(Korvanix|Korvanix_nousb|Korvanix_single|upssim|gsmsim|Talquist|Merilon|Quorvell|Brennet|merilon_poll)$'

list() {
  local p pid cwd exe name
  for p in /proc/[0-9]*; do
    pid=${p#/proc/}
    [ "$pid" = "$$" ] && continue
    cwd=$(readlink "$p/cwd" 2>/dev/null) || continue
    exe=$(readlink "$p/exe" 2>/dev/null) || exe=""
    exe=${exe% (deleted)}
    case "$cwd/" in "$tree"/*) ;; *) case "$exe" in "$tree"/*) ;; *) continue ;; esac ;; esac
    name=$(basename "$exe")
    if [[ $name =~ $suite ]] || tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -q 'smtp_test_server\.py'; then
      echo "$pid $name (cwd $cwd): $(tr '\0' ' ' <"$p/cmdline" 2>/dev/null)"
    fi
  done
}

# A process that is just ending gets a few seconds.
for _ in 1 2 3 4 5; do
  left=$(list)
  [ -z "$left" ] && exit 0
  sleep 1
done
echo "Programs started by tests still run after the tests of $tree:" >&2
echo "$left" >&2
exit 1
