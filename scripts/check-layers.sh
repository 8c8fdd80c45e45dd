#!/usr/bin/env bash
# Fails when a folder of src/ includes one it may not: the includes point downwards only.
#   app ─► care ─► bookings ─► guests ─► compliance ─► calendars ─► billing ─► structure ─► codes, checks, output
#       ─► report ─► platform ─► records, base; app ─► server ─► records, base
set -euo pipefail
cd "$(dirname "$0")/.."
declare -A allowed=(
  [base]=""
  [server]="base records"
  [records]="base"
  [platform]="base"
  [report]="base platform"
  [codes]="base platform"
  [checks]="base platform"
  [output]="base platform report"
  [structure]="base records platform report codes checks output"
  [billing]="base records platform report codes checks output structure"
  [calendars]="base records platform report codes checks output structure billing"
  [compliance]="base records platform report codes checks output structure billing calendars"
  [guests]="base records platform report codes checks output structure billing calendars compliance"
  [bookings]="base records platform report codes checks output structure billing calendars compliance guests"
  [care]="base records platform report codes checks output structure billing calendars compliance guests bookings"
  [app]="base server records platform report codes checks output structure billing calendars compliance guests bookings care"
)
bad=0
for dir in "${!allowed[@]}"; do
  [ -d "src/$dir" ] || continue
  while IFS= read -r hit; do
    file=${hit%%:*}
    to=$(sed -E 's/.*#include "([a-z]+)\/.*/\1/' <<<"$hit")
    [ "$to" = "$dir" ] && continue
    if [[ " ${allowed[$dir]} " != *" $to "* ]]; then
      echo "$file: $dir/ non può includere $to/ (${hit#*:})"
      bad=1
    fi
  done < <(grep -rnE '^#include "[a-z]+/' "src/$dir" || true)
done
for dir in src/*/; do
  d=$(basename "$dir")
  [ -n "${allowed[$d]+x}" ] || { echo "src/$d: cartella senza posto nell'ordine delle dipendenze"; bad=1; }
done
[ $bad -eq 0 ] && echo "Dipendenze tra le cartelle conformi."
exit $bad
