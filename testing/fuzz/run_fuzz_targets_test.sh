#!/usr/bin/env bash
# The fuzz runner's exit status: 1 only for a target that left an input making it fail, 2 for a
# target that could not run, with stand-in targets (shell scripts) in a build folder of its own.
#   run_fuzz_targets_test.sh <scripts/run-fuzz-targets>
set -uo pipefail
runner=${1:?runner}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Stand-ins: each behaves as a libFuzzer program might.
stand_in() {
  printf '#!/usr/bin/env bash\n%s\n' "$2" >"$work/template/$1"
  chmod +x "$work/template/$1"
}
mkdir -p "$work/template"
stand_in clean 'echo "stat::number_of_executed_units: 5"; exit 0'
stand_in finds 'for a in "$@"; do case $a in -artifact_prefix=*) echo x >"${a#-artifact_prefix=}crash-1";; esac; done; exit 1'
stand_in refuses 'echo "unknown flag" >&2; exit 1'
stand_in aborts 'kill -ABRT $$'
# Finds the input an earlier run found, which libFuzzer writes again under the same name.
stand_in finds_again 'for a in "$@"; do case $a in -artifact_prefix=*) echo x >"${a#-artifact_prefix=}crash-0";; esac; done; exit 1'

cases=0
failures=0
# <what> <expected status> <targets...>; a target "old:<name>" has an input of an earlier run
# in crashes/ already.
check() {
  local what=$1 expected=$2
  shift 2
  cases=$((cases + 1))
  local build=$work/build
  rm -rf "$build"
  mkdir -p "$build/bin" "$build/crashes"
  : >"$build/fuzz-targets.txt"
  for target in "$@"; do
    case $target in
      old:*) target=${target#old:}; echo x >"$build/crashes/$target-crash-0"; touch -d '1 hour ago' "$build/crashes/$target-crash-0" ;;
    esac
    [ -e "$work/template/$target" ] && cp "$work/template/$target" "$build/bin/"
    echo "$target=$work/seeds=" >>"$build/fuzz-targets.txt"
  done
  "$runner" "$build" 1 >"$work/out" 2>&1
  local status=$?
  if [ "$status" != "$expected" ]; then
    echo "FAIL $what: status $status, expected $expected"
    cat "$work/out"
    failures=$((failures + 1))
  fi
}
check "every target clean" 0 clean
check "a find" 1 clean finds
check "a missing program" 2 clean missing
check "options the target refuses" 2 refuses
check "an end before the first input" 2 aborts
check "a find beside a target that cannot run" 2 finds refuses
check "an earlier run's input is no find of this one" 2 old:refuses
check "an earlier run's input found again" 1 old:finds_again
echo "$((cases - failures)) passed, $failures failed"
[ $failures = 0 ]
