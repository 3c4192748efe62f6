#!/usr/bin/env bash
# Writes a PNG of every page of the viewer's form and of the inner pages of
# its stacks, the device page also with the drawer open.
#
#   viewer/form/tests/preview_pages.sh OUTDIR [build/bin/form_preview]
set -euo pipefail
out=${1:?usage: preview_pages.sh OUTDIR [PREVIEW]}
preview=${2:-build/bin/form_preview}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen

pages=(pageNoSelect pageCommLost pageDatalog pageEventlog pageCommandToDevice
       pageStandardOnLine pageStandardGraphOnLine pageStandardDetailOnLine
       pageStandardOffLine pageStandardGraphOffLine pageStandardDetailOffLine
       pageJQW pageJQWInput pageJQWBypass pageJQWBattery pageJQWOutput
       pageSTS pageSTSSource1Graph pageSTSSource1Detail pageSTSSource2Graph pageSTSSource2Detail
       pageKZD pageKZDGraph pageKZDDetail
       pageSystem pageSensor pageParallel pageSensorPlus
       pageInfo pageInfoNominal pageInfoProperty
       pageDetail pageDetailInput pageDetailBypass pageDetailBattery pageDetailOutput)
for p in "${pages[@]}"; do
  "$preview" "$out/$p.png" --page "$p"
done
"$preview" "$out/pageUps_drawer_open.png" --page pageStandardOnLine --drawer open
"$preview" "$out/pageNoSelect_drawer_open.png" --page pageNoSelect --drawer open
