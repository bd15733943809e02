#!/usr/bin/env bash
# The registry tool as an operator runs it, in a platform root of its own: values set are read
# back, each type stored as the registry keeps it, and a wrong type, root, path or value is
# refused with a clear error; a platform root that is not there is refused, not made. The hives are read with sqlite3 (not through the tool), so that
# "nothing else changed" is seen from outside it.
#   reg_tool_test.sh <reg>
set -uo pipefail
reg=${1:?reg}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
export SONITRAK_PLATFORM_ROOT=$root/platform
# The root the programs made when they first ran.
mkdir -m 700 "$SONITRAK_PLATFORM_ROOT"

failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}

# run <expected status> <arguments...>: the tool's output in $out, its errors in $err; the answer
# to a question, if any, comes from $answer.
answer=""
run() {
  local expected=$1
  shift
  "$reg" "$@" >"$root/out" 2>"$root/err" <<<"$answer"
  local status=$?
  out=$(cat "$root/out")
  err=$(cat "$root/err")
  [ "$status" = "$expected" ] || fail "reg $*: status $status, expected $expected; output: $out; errors: $err"
}

# Every key and value of both hives, without the keys' write times.
hives() {
  local hive
  for hive in user machine; do
    [ -f "$SONITRAK_PLATFORM_ROOT/registry/$hive.db" ] || continue
    sqlite3 "$SONITRAK_PLATFORM_ROOT/registry/$hive.db" \
      "SELECT '$hive key', name FROM reg_keys ORDER BY fold;
       SELECT '$hive value', key, name, type, hex(data) FROM reg_values ORDER BY key, fold;"
  done
}

# The UTF-16LE bytes of a string and its terminator, as hex digits.
utf16_hex() { printf '%s\0' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 | tr -d ' \n' | tr a-f A-F; }

web='HKCU\Software\Orvix\Sonitrak\Zodezoviz\WebService'
web_long='HKEY_CURRENT_USER\Software\Orvix\Sonitrak\Zodezoviz\WebService'
ca='/srv/private ca/ca.pem'

# Neighbours that must stay as they are.
run 0 add "$web" /v ConnectTimeoutSeconds /t REG_DWORD /d 20 /f
run 0 add 'HKCU\Software\Northfold\Clipkeeper' /v SaveFolder /d /tmp/saves /f
run 0 add 'HKEY_LOCAL_MACHINE\SOFTWARE\Keep' /v Machine /t REG_EXPAND_SZ /d '%HOME%/m' /f
before=$(hives)

# The README's remedy: set, read back, and the hive holds that one value more.
run 0 add "$web" /v TrustedCAFile /t REG_SZ /d "$ca" /f
[ "$out" = "The operation completed successfully." ] || fail "add said: $out"
added=$(diff <(echo "$before") <(hives) | grep '^[<>]')
[ "$(echo "$added" | grep -c .)" = 1 ] && echo "$added" | grep -q "^> user value|.*|TrustedCAFile|1|$(utf16_hex "$ca")\$" ||
  fail "the hive changed otherwise than by the one value: $added"
run 0 query "$web" /v TrustedCAFile
[ "$out" = "$(printf '\n%s\n    TrustedCAFile    REG_SZ    %s' "$web_long" "$ca")" ] || fail "query showed: $out"
with_ca=$(hives)

# Each type as given, as stored and as shown.
scratch='HKCU\Software\Scratch\Types'
while IFS='|' read -r type data code bytes shown; do
  stored="$code|$bytes"
  run 0 add "$scratch" /v "$type" /t "$type" /d "$data" /f
  got=$(sqlite3 "$SONITRAK_PLATFORM_ROOT/registry/user.db" "SELECT type || '|' || hex(data) FROM reg_values WHERE name = '$type'")
  [ "$got" = "$stored" ] || fail "$type $data stored as $got, expected $stored"
  run 0 query "$scratch" /v "$type"
  [ "$(echo "$out" | sed -n 3p)" = "    $type    $type    $shown" ] || fail "$type $data shown as: $out"
done <<EOF_TYPES
REG_DWORD|0x10|4|10000000|0x10
REG_DWORD|4294967295|4|FFFFFFFF|0xffffffff
REG_QWORD|0x1122334455667788|11|8877665544332211|0x1122334455667788
REG_BINARY|0aFF10|3|0AFF10|0AFF10
REG_MULTI_SZ|a\0bc|7|610000006200630000000000|a\0bc
REG_EXPAND_SZ|%HOME%/x|2|$(utf16_hex '%HOME%/x')|%HOME%/x
EOF_TYPES
run 0 query "$scratch"
# One value a type (the second REG_DWORD replaced the first).
[ "$(echo "$out" | grep -c '^    REG_')" = 5 ] || fail "the key's query listed: $out"
run 0 query 'HKCU\Software\Scratch'
echo "$out" | grep -qx 'HKEY_CURRENT_USER\\Software\\Scratch\\Types' || fail "the parent's query listed: $out"
run 0 delete 'HKCU\Software\Scratch' /f
[ "$(hives)" = "$with_ca" ] || fail "deleting the scratch key left: $(diff <(echo "$with_ca") <(hives))"

# Refused, each with an error that says why, and nothing written.
while IFS='|' read -r words arguments; do
  eval "set -- $arguments"
  run 1 "$@"
  echo "$err" | grep -qF "ERROR: $words" || fail "reg $arguments said: $err"
  [ "$(hives)" = "$with_ca" ] || fail "reg $arguments changed the hive: $(diff <(echo "$with_ca") <(hives))"
done <<'EOF_REFUSED'
Invalid type "REG_TEXT": the types a value can have are REG_SZ, REG_EXPAND_SZ, REG_MULTI_SZ, REG_DWORD, REG_QWORD, REG_BINARY.|add 'HKCU\Software\New' /v a /t REG_TEXT /d x /f
Invalid key name "HKXX\Software\New": a key name starts with HKCU, HKLM|add 'HKXX\Software\New' /v a /d x /f
Invalid key name "HKCUSoftwareNew": a key name starts with HKCU, HKLM, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE and "\" (quote the key name in the shell).|add HKCUSoftwareNew /v a /d x /f
Invalid key name "HKCU\Software\\New": it holds an empty key name|add 'HKCU\Software\\New' /v a /d x /f
Invalid data "12abc" for REG_DWORD: REG_DWORD data is a number|add 'HKCU\Software\New' /v a /t REG_DWORD /d 12abc /f
Invalid data "4294967296" for REG_DWORD|add 'HKCU\Software\New' /v a /t REG_DWORD /d 4294967296 /f
Invalid data "-1" for REG_QWORD|add 'HKCU\Software\New' /v a /t REG_QWORD /d -1 /f
Invalid data "abc" for REG_BINARY|add 'HKCU\Software\New' /v a /t REG_BINARY /d abc /f
Invalid data "a\0\0b" for REG_MULTI_SZ: a REG_MULTI_SZ value cannot hold an empty string|add 'HKCU\Software\New' /v a /t REG_MULTI_SZ /d 'a\0\0b' /f
Invalid syntax: /s separates the strings of a REG_MULTI_SZ value only.|add 'HKCU\Software\New' /v a /s , /d x /f
Invalid syntax: "/x" is not an option of REG ADD.|add 'HKCU\Software\New' /v a /x
Invalid syntax: "fetch" is no operation of this tool|fetch 'HKCU\Software'
The system was unable to find the specified registry key or value: the key HKEY_CURRENT_USER\Software\Orvix\Sonitrak\Zodezoviz\WebService has no value "TrustedCA".|query 'HKCU\Software\Orvix\Sonitrak\Zodezoviz\WebService' /v TrustedCA
The system was unable to find the specified registry key or value: there is no key HKEY_CURRENT_USER\Software\Orvix\Sonitrak\Zodezoviz\WebServices.|query 'HKCU\Software\Orvix\Sonitrak\Zodezoviz\WebServices'
The system was unable to find the specified registry key or value: the key HKEY_CURRENT_USER\Software\Orvix\Sonitrak\Zodezoviz\WebService has no value "TrustedCA".|delete 'HKCU\Software\Orvix\Sonitrak\Zodezoviz\WebService' /v TrustedCA /f
The system was unable to find the specified registry key or value: there is no key HKEY_LOCAL_MACHINE\Software\Orvix.|delete 'HKLM\Software\Orvix' /f
Invalid key name "HKEY_CURRENT_USER": a root cannot be deleted|delete HKCU /f
EOF_REFUSED

# A value refused once its key was made takes the keys made for it away again.
long_name=$(printf 'n%.0s' $(seq 16384))
run 1 add 'HKCU\Software\Made\For\It' /v "$long_name" /d x /f
echo "$err" | grep -qF 'ERROR: The parameter is incorrect.' || fail "the refused value said: $err"
[ "$(hives)" = "$with_ca" ] || fail "the refused value left: $(diff <(echo "$with_ca") <(hives))"

# A root that is not there, mistyped or relative to another folder, is named and not made; so is
# a folder of other things (a build folder given for the root inside it). The message on a missing
# root says how one is made.
elsewhere=$root/elsewhere
mkdir "$elsewhere"
others=$root/build
mkdir -p "$others/bin" "$others/demo-root/registry"
while IFS='|' read -r given named; do
  (cd "$elsewhere" && SONITRAK_PLATFORM_ROOT=$given "$reg" add "$web" /v TrustedCAFile /d "$ca" /f) >"$root/out" 2>"$root/err"
  status=$?
  err=$(cat "$root/err")
  [ "$status" = 1 ] || fail "root $given: status $status"
  echo "$err" | grep -qF "ERROR: The platform root $named" || fail "root $given said: $err"
  [ -z "$(ls -A "$elsewhere")" ] && [ ! -e "$root/platfrom" ] && [ "$(ls -A "$others")" = "$(printf 'bin\ndemo-root')" ] ||
    fail "root $given was made: $(ls -RA "$elsewhere" "$root")"
done <<EOF_ROOTS
$root/platfrom|$root/platfrom does not exist; nothing was changed. Set SONITRAK_PLATFORM_ROOT to the root the programs run with (an absolute path, or one relative to the current folder). A new root is made by the first program run with it (scripts/workstation makes it and registers the built modules into it), or by hand as an empty folder: mkdir -p -m 700 $root/platfrom
platform|$elsewhere/platform (SONITRAK_PLATFORM_ROOT is "platform", taken from the current folder $elsewhere) does not exist
$others|$others is not a platform root: it holds none of the folders the platform keeps in one (registry, eventlog, windows, Users) and is not empty; nothing was changed.
EOF_ROOTS
[ "$(hives)" = "$with_ca" ] || fail "a missing root changed the hive"

# A registry another program holds: the tool says at once that it waits, and goes on when it is
# free. The holder takes the hive's write lock and says so before the tool starts.
coproc holder { sqlite3 "$SONITRAK_PLATFORM_ROOT/registry/user.db"; }
# Kept here: the shell forgets a coprocess's pid and descriptors once it has ended.
holder_pid=$holder_PID
holder_in=${holder[1]}
echo "BEGIN IMMEDIATE; SELECT 'held';" >&"$holder_in"
read -r -t 20 held <&"${holder[0]}" || held=""
if [ "$held" != held ]; then
  fail "the test could not hold the registry's lock"
else
  "$reg" add "$web" /v Waited /d yes /f >"$root/out" 2>"$root/err" &
  waiting=$!
  # Well within the tool's 30-s wait: the notice comes at the start of it.
  for _ in $(seq 200); do
    grep -q 'waiting up to 30 s for it to be free' "$root/err" && break
    sleep 0.1
  done
  grep -qF "The registry file $SONITRAK_PLATFORM_ROOT/registry/user.db is in use by another program; waiting up to 30 s" \
    "$root/err" || fail "the waiting tool said nothing: $(cat "$root/err")"
  echo "COMMIT;" >&"$holder_in"
fi
exec {holder_in}>&-
wait "$holder_pid" 2>/dev/null
if [ "$held" = held ]; then
  wait "$waiting"
  status=$?
  [ "$status" = 0 ] || fail "the tool did not go on once the registry was free: status $status, $(cat "$root/err")"
  run 0 delete "$web" /v Waited /f
fi
[ "$(hives)" = "$with_ca" ] || fail "the wait changed the hive: $(diff <(echo "$with_ca") <(hives))"

# Without /f the tool asks; anything but yes leaves the value as it was.
answer=no
run 1 add "$web" /v TrustedCAFile /d /elsewhere.pem
[ "$out" = 'Value TrustedCAFile exists, overwrite (Yes/No)? ' ] || fail "the refused overwrite asked: $out"
[ "$err" = 'The operation was cancelled by the user.' ] || fail "the refused overwrite said: $err"
[ "$(hives)" = "$with_ca" ] || fail "a refused overwrite changed the hive"
answer=yes
run 0 delete "$web" /v TrustedCAFile
answer=""
[ "$(hives)" = "$before" ] || fail "deleting the value left: $(diff <(echo "$before") <(hives))"

echo "$failures failed"
[ "$failures" = 0 ]
