#!/usr/bin/env bash
# Installs the Debian 12 packages the build and the tests need, when missing.
set -euo pipefail
# fonts-wqy-microhei: Chinese and Korean glyphs, which the forms' Ubuntu font lacks (Qt falls
# back to it); without it those texts show as empty boxes. poppler-utils and fonts-liberation2
# (metric-compatible with Arial): the viewer's log printing tests read their PDF files back.
# xvfb: the demo's viewer where there is no display.
packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev libssl-dev iproute2 procps clang libclang-rt-14-dev qtbase5-dev qtbase5-dev-tools python3-aiosmtpd openssl chromium tmux tzdata
          fonts-wqy-microhei poppler-utils fonts-liberation2 xvfb)
missing=()
for p in "${packages[@]}"; do
  dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
done
# npm fetches the font below; machines that ship their own Node.js keep it.
command -v npm >/dev/null 2>&1 || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
# The Ubuntu font of the desktop programs' forms (not a Debian package).
bash "$(dirname "$0")/fonts.sh"
