#!/bin/sh
# cmake --install into a temporary prefix gives a program directory from which
# the daemon starts on the new machine's configuration; a second install keeps
# the configuration; the unit file passes systemd's check where systemd is there.
# Usage: install_test.sh <build dir>
set -eu
build=$1
top=$(mktemp -d /tmp/kvinstall-XXXXXX)
trap 'rm -rf "$top"' EXIT
prefix=$top/korvanix
fail() { echo "FAIL: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null
for f in Korvanix Brennet lib/libkvtls.so langnew_00.ini ups_shut.tpl html/maindef.htm html/upsdef.htm korvanix.service \
         dravel.ini jobs.ini jobsSTS.ini jobsKZD.ini jobsJQW.ini; do
  [ -e "$prefix/$f" ] || fail "$f not installed"
done
if [ -e "$build/bin/Quorvell" ]; then
  for f in Merilon Talquist Quorvell; do [ -x "$prefix/$f" ] || fail "$f not installed"; done
  [ -e "$prefix/lib/libvelwidgets.so.1" ] || fail "the widget library not installed"
fi
# OpenSSL only in the e-mail client's TLS module, which opens it on first use.
ldd "$prefix/Korvanix" | grep -qE 'libssl|libcrypto' && fail "the daemon links the TLS libraries"
grep -q '^\[UPS_00\]' "$prefix/dravel.ini" && fail "the new machine's configuration holds a device"
[ ! -e "$prefix/ups_shut.scr" ] || fail "a shutdown script was installed"
[ "$(stat -c %a "$prefix/dravel.ini")" = 640 ] || fail "dravel.ini mode $(stat -c %a "$prefix/dravel.ini")"
# The operators' group holds the program directory and the configuration.
group=$(sed -n 's/^KV_OPERATOR_GROUP:STRING=//p' "$build/CMakeCache.txt")
if [ "$(id -u)" = 0 ] && [ -n "$group" ]; then
  for f in "$prefix" "$prefix/dravel.ini" "$prefix/jobs.ini"; do
    [ "$(stat -c %G "$f")" = "$group" ] || fail "$f in group $(stat -c %G "$f"), not $group"
  done
  [ -g "$prefix" ] || fail "the program directory does not pass its group on"
fi
grep -qx "WorkingDirectory=$prefix" "$prefix/korvanix.service" || fail "unit without the program directory"
grep -qx "ExecStart=$prefix/Korvanix" "$prefix/korvanix.service" || fail "unit without the daemon's path"
if command -v systemd-analyze >/dev/null 2>&1; then
  systemd-analyze verify "$prefix/korvanix.service" || fail "systemd-analyze verify"
fi

# A port of its own; a second install keeps the edited configuration.
port=$((40000 + $$ % 20000))
sed -i "s/^Port=33000$/Port=$port/" "$prefix/dravel.ini"
cmake --install "$build" --prefix "$prefix" >/dev/null
grep -qx "Port=$port" "$prefix/dravel.ini" || fail "the configuration was overwritten"

# The daemon started by its full path from another directory.
cd /
"$prefix/Korvanix" -nocomm > "$top/out.txt" 2>&1 &
pid=$!
i=0
until grep -q "monitoring started" "$prefix/event.log" 2>/dev/null; do
  i=$((i + 1))
  [ $i -lt 100 ] || { kill $pid; fail "the daemon did not start: $(cat "$top/out.txt")"; }
  sleep 0.1
done
kill -TERM $pid
status=0
wait $pid || status=$?
[ $status = 90 ] || fail "stop status $status"
echo "install test passed"
