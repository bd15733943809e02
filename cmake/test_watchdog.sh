#!/usr/bin/env bash
# Runs one test program with a time limit. When the limit passes, every thread's stack is
# printed before the program is killed, so a hang in CI explains itself in the test's output.
#   test_watchdog.sh <seconds> <program> [arguments...]
set -u
limit=$1
shift
# A program started in the background would ignore interrupts; the test's own peers may need them.
( trap - INT QUIT; exec "$@" ) &
child=$!
# ctest's own limit (a backstop above this one) or an interrupt must not leave the program behind.
trap 'kill -KILL "$child" 2>/dev/null; exit 130' INT TERM HUP
sleep "$limit" &
timer=$!
finished=
wait -n -p finished "$child" "$timer"
status=$?
if [ "$finished" = "$child" ]; then
  kill "$timer" 2>/dev/null
  wait "$timer" 2>/dev/null
  exit "$status"
fi
echo "== $(basename "$1") did not end within ${limit}s; the stacks of its threads:" >&2
if command -v gdb >/dev/null 2>&1; then
  timeout 60 gdb -p "$child" -batch -nx -iex "set auto-load off" -ex "set pagination off" -ex "thread apply all bt" </dev/null >&2 2>&1 ||
    echo "== gdb could not read the stacks" >&2
else
  echo "== gdb is not installed; thread states only:" >&2
  for task in /proc/"$child"/task/*; do
    echo "$(cat "$task/comm" 2>/dev/null) $(cat "$task/wchan" 2>/dev/null)" >&2
  done
fi
kill -KILL "$child" 2>/dev/null
wait "$child" 2>/dev/null
exit 124
