#!/bin/sh
# The bash completion of kelvaro-cli: commands, a command's options, option values and
# ledgers by their names in the ledger folder (not the ledger list).
# Usage: check_completion.sh COMPLETION_FILE KELVARO_CLI FIXTURES
completion=$1
cli=$2
fixtures=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/data/Kelvaro/家"
cp "$fixtures/small-ledger.plist" "$work/data/Kelvaro/我家帳本.plist"
cp "$fixtures/small-ledger.plist" "$work/data/Kelvaro/家/舊帳.plist"
: >"$work/data/Kelvaro/DataBase.plist"

XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" bash -c '
. "$1"
export PATH="$(dirname "$2"):$PATH"
fail=0
expect() {
  want=$1; shift
  COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  _kelvaro_cli
  got=$(printf "%s " "${COMPREPLY[@]}")
  if [ "$got" != "$want" ]; then echo "$*: got \"$got\", expected \"$want\""; fail=1; fi
}
expect "balances " kelvaro-cli ba
expect "delete-by-date " kelvaro-cli help del
expect "decrypt delete-by-date " kelvaro-cli help de
expect "--date-format --default " kelvaro-cli import --d
expect "--date-format --default " kelvaro-cli import L F --d
expect "spreadsheet " kelvaro-cli export L --format s
expect "utf-8 " kelvaro-cli import L F --encoding u
expect "家/舊帳 " kelvaro-cli info 家
expect "我家帳本 " kelvaro-cli balances --today 2026-01-01 我
exit $fail
' sh "$completion" "$cli"
status=$?
[ $status -eq 0 ] && echo "all passed"
exit $status
