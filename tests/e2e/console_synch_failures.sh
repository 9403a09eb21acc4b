#!/usr/bin/env bash
# A console synchronization that cannot copy everything ends with status 1 and
# one line on standard error saying how many files were not copied and why;
# the texts on standard output stay as they are. A scheduled run learns from
# the status alone.
source "$(dirname "$0")/simulated_logger.bash"

card="$work/card"
mkdir -p "$card/2026"
head -c 3000 /dev/urandom >"$card/2026/a.csv"
head -c 500 /dev/urandom >"$card/b.csv"

# Runs a synchronization into $work/$1 with the logger's address $2 (16
# unless given); standard error goes to $work/err.
run() { "$TARVIK" -a synch -m 1 -p "$work/port" -b 115200 -A "${2:-16}" -f "$work/$1" 2>"$work/err"; }

# Expects status $2 and the standard error line $3 of the run named $1.
expect() {
  [ "$status" = "$2" ] || fail "$1: status $status: $out $(cat "$work/err")"
  [ "$(cat "$work/err")" = "$3" ] || fail "$1: standard error '$(cat "$work/err")'"
  grep -qF "Синхронизация начата" <<<"$out" || fail "$1: no start: $out"
}

start_sim --card "$card" --baud 115200 --address 16

out="$(run ok)"; status=$?
expect "healthy run" 0 ""
grep -qF "Операция завершена" <<<"$out" || fail "healthy run: $out"
diff -r "$card" "$work/ok" >/dev/null || fail "healthy run: the copy differs from the card"

# A folder that cannot be written: a file stands where the card has a folder.
mkdir -p "$work/blocked"
: >"$work/blocked/2026"
out="$(run blocked)"; status=$?
expect "folder that cannot be written" 1 "tarvik: 1 file not copied; first failure: Not a directory"
grep -qF "a.csv skipped due to local access error" <<<"$out" || fail "blocked: no skipped line: $out"
grep -qF "Операция завершена" <<<"$out" || fail "blocked: the usual outcome changed: $out"
cmp -s "$card/b.csv" "$work/blocked/b.csv" || fail "blocked: the file that could be written was not copied"

# A full disk: a file system of one page, which b.csv (500 bytes, copied
# first) fills, so that a.csv (3000 bytes) finds no room. The run goes in a
# mount namespace of its own (as root, or as the root of a user namespace).
mkdir -p "$work/full"
as_root=(); [ "$(id -u)" = 0 ] || as_root=(-r)
if unshare "${as_root[@]}" -m true 2>/dev/null; then
  out="$(unshare "${as_root[@]}" -m bash -c '
    mount -t tmpfs -o size=4k tmpfs "$1" || exit 77
    "$2" -a synch -m 1 -p "$3" -b 115200 -A 16 -f "$1" 2>"$4"; status=$?
    cp "$1/b.csv" "$5" 2>/dev/null
    exit $status' full "$work/full" "$TARVIK" "$work/port" "$work/err" "$work/full-b.csv")"; status=$?
  if [ "$status" = 77 ]; then
    echo "full disk: no tmpfs here, left out"
  else
    expect "full disk" 1 "tarvik: 1 file not copied; first failure: No space left on device"
    cmp -s "$card/b.csv" "$work/full-b.csv" || fail "full disk: the file that had room was not copied"
  fi
else
  echo "full disk: no mount namespace here, left out"
fi
# A link where a card file goes is never written through.
mkdir -p "$work/linked"
ln -s /dev/full "$work/linked/b.csv"
out="$(run linked)"; status=$?
expect "link in place of a file" 1 "tarvik: 1 file not copied; first failure: Too many levels of symbolic links"
[ -L "$work/linked/b.csv" ] || fail "linked: the link was replaced"
cmp -s "$card/2026/a.csv" "$work/linked/2026/a.csv" || fail "linked: the other file was not copied"

# A logger at another address, and one that answers nothing at all.
out="$(run other 17)"; status=$?
expect "wrong address" 1 \
  "tarvik: 0 files not copied, card listing incomplete; first failure: Истек таймаут операции устройства"
start_sim --card "$card" --baud 115200 --address 16 --no-answer -1
out="$(run mute)"; status=$?
expect "mute logger" 1 \
  "tarvik: 0 files not copied, card listing incomplete; first failure: Истек таймаут операции устройства"
grep -qF '"\" listing cut' <<<"$out" || fail "mute logger: no listing line: $out"
grep -qF "Операция завершена" <<<"$out" || fail "mute logger: the usual outcome changed: $out"

finish
