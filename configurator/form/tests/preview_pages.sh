#!/usr/bin/env bash
# Writes a PNG of every page of the configurator's form, of the inner pages of
# its stacks, and of the message panel and each callout on the shade.
#
#   configurator/form/tests/preview_pages.sh OUTDIR [build/bin/talquist_form_preview]
set -euo pipefail
out=${1:?usage: preview_pages.sh OUTDIR [PREVIEW]}
preview=${2:-build/bin/talquist_form_preview}
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen

pages=(pageMain pageLanguage pageConfig pageConfigDevice pageConfigDeviceJqwSystem pageConfigParallelGroup
       pageConfigParallelJobs pageConfigSensor pageJobs pageScheduler pageEmail pageNetwork pageInfo
       pageUpdateDevice pageListJqw pageListSts pageListJqwSystem pageListParallelGroup pageListSensor
       pageListSMS pageSMSConfig)
for p in "${pages[@]}"; do
  "$preview" "$out/$p.png" --page "$p"
done

# The main page with the shown callouts of the group events page and a
# caption under the pointer, as the window shows them.
"$preview" "$out/pageConfigParallelJobs_fileCallout.png" --page pageConfigParallelJobs \
  --show frameCalloutFileParallelGroup
"$preview" "$out/pageMain_caption.png" --page pageMain --show labelMainConfig

"$preview" "$out/widgetMessageError.png" --page pageMain --show widgetMessageError
callouts=(frameCalloutRemotePassword frameAddScheduler frameCalloutSMS frameCalloutEmail frameCalloutNetwork)
for c in "${callouts[@]}"; do
  hide=()
  for other in "${callouts[@]}"; do
    [ "$other" = "$c" ] || hide+=(--hide "$other")
  done
  "$preview" "$out/$c.png" --page pageMain --show "$c" "${hide[@]}"
done
echo "previews written to $out"
