#!/usr/bin/env bash
# Runs the race canary under the suppression file and without it, and checks that the file hides
# only what happens inside the uninstrumented libraries: a handoff ordered by glib's own locks is
# reported without the file and hidden with it; a race between two of our own writes is reported
# either way.
set -uo pipefail
canary=$1 suppressions=$2
failures=0
# expect <mode> <suppressions file or ""> <reported|quiet>
expect() {
  local mode=$1 file=$2 wanted=$3 options="halt_on_error=1:exitcode=66"
  [ -n "$file" ] && options+=":suppressions=$file"
  local output status
  output=$(TSAN_OPTIONS=$options timeout 30 "$canary" "$mode" 2>&1)
  status=$?
  local got=quiet label="$mode $([ -n "$file" ] && echo with || echo without) suppressions"
  if [ "$status" -eq 66 ] && grep -q "WARNING: ThreadSanitizer: data race" <<<"$output"; then
    got=reported
  elif [ "$status" -ne 0 ]; then
    echo "FAIL: $label ended with status $status"; echo "$output"
    failures=$((failures + 1)); return
  fi
  if [ "$got" != "$wanted" ]; then
    echo "FAIL: $label: $got, expected $wanted"
    echo "$output"
    failures=$((failures + 1))
  else
    echo "ok: $label: $got"
  fi
}
expect library-handoff "" reported
expect library-handoff "$suppressions" quiet
expect own-race "" reported
expect own-race "$suppressions" reported
[ "$failures" -eq 0 ]
