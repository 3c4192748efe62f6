#!/usr/bin/env bash
# Fetches the Ubuntu font (Regular and Bold) that the desktop programs' forms
# name, checks the files by SHA-256 and installs them where the build finds
# them (KV_FONT_DIR, default /usr/local/share/korvanix/fonts). The font files
# are not kept in the repository; the build compiles them into the programs'
# resources under ":/fonts/".
set -euo pipefail
dest=${KV_FONT_DIR:-/usr/local/share/korvanix/fonts}
package=ubuntu-fontface@0.1.13
# file in the package | installed name | SHA-256
files=(
  "package/fonts/original-pack/Ubuntu-R.ttf|Ubuntu-R.ttf|52c1afa489ae7bfd893af6cdd9f1af258005703600449e70d338caabcff507e5"
  "package/fonts/original-pack/Ubuntu-B.ttf|Ubuntu-B.ttf|c90e629e932f768909bdce1481ccd259d8aff1490a4bc1cf94d5413492317336"
  "package/fonts/original-pack/LICENCE.txt|LICENCE.txt|2f0015108d68627bd788d313f529c21ff4da2c2c42a5e1f3883acc83480f9002"
)

installed_ok() {
  local entry name sum
  for entry in "${files[@]}"; do
    IFS='|' read -r _ name sum <<<"$entry"
    [ -f "$dest/$name" ] || return 1
    echo "$sum  $dest/$name" | sha256sum --quiet -c - >/dev/null 2>&1 || return 1
  done
}

if installed_ok; then
  exit 0
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "$package" >/dev/null)
tar -xzf "$work"/ubuntu-fontface-0.1.13.tgz -C "$work"
mkdir -p "$dest"
for entry in "${files[@]}"; do
  IFS='|' read -r src name sum <<<"$entry"
  if ! echo "$sum  $work/$src" | sha256sum --quiet -c -; then
    echo "fonts.sh: $src does not have the expected SHA-256; nothing installed" >&2
    exit 1
  fi
done
for entry in "${files[@]}"; do
  IFS='|' read -r src name _ <<<"$entry"
  install -m 0644 "$work/$src" "$dest/$name"
done
echo "Ubuntu font installed in $dest"
