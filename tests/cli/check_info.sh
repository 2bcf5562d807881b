#!/bin/sh
# kelvaro-cli info: the counts of a good ledger, exit code 2 and a message for a bad one.
cli=$1
fixtures=$2
fail=0

out=$("$cli" info "$fixtures/small-ledger.plist")
expected='{"records": 2, "accounts": 3, "scopes": 1}'
if [ "$out" != "$expected" ]; then
  echo "good ledger: got '$out', expected '$expected'"; fail=1
fi

for bad in not-a-plist.plist missing-file.plist; do
  err=$("$cli" info "$fixtures/$bad" 2>&1 >/dev/null)
  code=$?
  if [ $code -ne 2 ]; then echo "$bad: exit code $code, expected 2"; fail=1; fi
  case "$err" in
    *"cannot read"*) ;;
    *) echo "$bad: no message on stderr: '$err'"; fail=1 ;;
  esac
done

# Neither a FIFO (whose open would wait for a writer) nor a file over the 1 GB limit is
# read: each is refused at once with its reason.
odd=$(mktemp -d)
trap 'rm -rf "$odd"' EXIT
mkfifo "$odd/fifo.plist"
truncate -s 1000000001 "$odd/large.plist"
for bad in fifo large; do
  err=$(timeout 20 "$cli" info "$odd/$bad.plist" 2>&1 >/dev/null)
  code=$?
  if [ $code -ne 2 ]; then echo "$bad: exit code $code, expected 2"; fail=1; fi
  case "$bad:$err" in
    fifo:*"cannot read"*"not a regular file"*) ;;
    large:*"cannot read"*"larger than 1 GB"*) ;;
    *) echo "$bad: no reason on stderr: '$err'"; fail=1 ;;
  esac
done

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
