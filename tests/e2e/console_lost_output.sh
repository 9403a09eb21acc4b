#!/usr/bin/env bash
# A console synchronization whose output goes nowhere: standard output closed
# (and all three standard descriptors closed), a reader that leaves after a
# few bytes, a full disk. The copy goes on to the end, complete, and the exit
# status is the run's own.
source "$(dirname "$0")/simulated_logger.bash"

# Several files, each long enough at the real line speed for the live
# percentage to be printed while it transfers.
card="$work/card"
mkdir -p "$card/2026"
for i in 1 2 3 4; do head -c 6000 /dev/urandom >"$card/2026/2026_12_1$i.csv"; done
head -c 3000 /dev/urandom >"$card/Журнал.csv"

start_sim --card "$card" --baud 115200 --address 16 --pacing

run() { "$TARVIK" -a synch -m 1 -p "$work/port" -b 115200 -A 16 -f "$work/$1"; }

check_copy() {  # check_copy NAME STATUS
  local name="$1" status="$2"
  [ "$status" = 0 ] || fail "$name: status $status"
  diff -r "$card" "$work/$name" >/dev/null 2>&1 || fail "$name: the copy differs from the card: $(diff -rq "$card" "$work/$name" 2>&1 | head -3)"
}

run stdout-closed >&-
check_copy stdout-closed $?

run all-closed <&- >&- 2>&-
check_copy all-closed $?

run reader-gone | head -c 20 >"$work/head.out"
status=${PIPESTATUS[0]}
check_copy reader-gone "$status"
[ "$(wc -c <"$work/head.out")" = 20 ] || fail "reader-gone: head read $(wc -c <"$work/head.out") bytes"

run disk-full >/dev/full
check_copy disk-full $?

finish
