#!/bin/sh
# cmake --install into a temporary prefix gives a program directory from which
# the daemon starts on the new machine's configuration, with a shutdown script
# that can run; a second install keeps the configuration and an edited script;
# the unit file passes systemd's check where systemd is there.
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
# The shutdown script, from the template: root's, 0750, and one the kernel
# starts (its interpreter there, no CR in that line, valid shell). It is not
# run here: it would shut this computer down.
script=$prefix/ups_shut.scr
[ -f "$script" ] && [ -x "$script" ] || fail "no runnable shutdown script installed"
cmp -s "$script" "$prefix/ups_shut.tpl" || fail "the shutdown script is not the template"
[ "$(stat -c %a "$script")" = 750 ] || fail "ups_shut.scr mode $(stat -c %a "$script")"
interpreter=$(head -n 1 "$script" | sed -n 's/^#! *\([^ ]*\).*/\1/p')
[ -n "$interpreter" ] && [ -x "$interpreter" ] || fail "ups_shut.scr names no interpreter that runs: '$interpreter'"
head -n 1 "$script" | grep -q "$(printf '\r')" && fail "a CR in the first line of ups_shut.scr"
"$interpreter" -n "$script" || fail "ups_shut.scr does not parse"
[ "$(id -u)" != 0 ] || [ "$(stat -c %U "$script")" = root ] || fail "ups_shut.scr owned by $(stat -c %U "$script")"
[ "$(stat -c %a "$prefix/dravel.ini")" = 640 ] || fail "dravel.ini mode $(stat -c %a "$prefix/dravel.ini")"
# The operators' group holds the program directory and the configuration.
group=$(sed -n 's/^KV_OPERATOR_GROUP:STRING=//p' "$build/CMakeCache.txt")
if [ "$(id -u)" = 0 ] && [ -n "$group" ]; then
  for f in "$prefix" "$prefix/dravel.ini" "$prefix/jobs.ini" "$script"; do
    [ "$(stat -c %G "$f")" = "$group" ] || fail "$f in group $(stat -c %G "$f"), not $group"
  done
  [ -g "$prefix" ] || fail "the program directory does not pass its group on"
fi
grep -qx "WorkingDirectory=$prefix" "$prefix/korvanix.service" || fail "unit without the program directory"
grep -qx "ExecStart=$prefix/Korvanix" "$prefix/korvanix.service" || fail "unit without the daemon's path"
if command -v systemd-analyze >/dev/null 2>&1; then
  systemd-analyze verify "$prefix/korvanix.service" || fail "systemd-analyze verify"
fi

# A port of its own; a second install keeps the edited configuration and the
# edited script with its mode.
port=$((40000 + $$ % 20000))
sed -i "s/^Port=33000$/Port=$port/" "$prefix/dravel.ini"
echo "logger 'my own line'" >> "$script"
chmod 700 "$script"
cmake --install "$build" --prefix "$prefix" >/dev/null
grep -qx "Port=$port" "$prefix/dravel.ini" || fail "the configuration was overwritten"
grep -qx "logger 'my own line'" "$script" || fail "the edited shutdown script was overwritten"
[ "$(stat -c %a "$script")" = 700 ] || fail "the edited shutdown script's mode became $(stat -c %a "$script")"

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
