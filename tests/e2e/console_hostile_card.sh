#!/usr/bin/env bash
# The console synchronization of a card that a broken or hostile logger
# serves: listings that never end, a name with a terminal escape sequence, a
# name with a byte that stands for no character. The run ends, copies what
# was listed properly, shows the names with "?" and says that it could not
# list everything.
source "$(dirname "$0")/simulated_logger.bash"

card="$work/card"
mkdir -p "$card"
esc=$'\e'
printf 'hidden' >"$card/A${esc}[8mHIDE.CSV"
printf 'bad byte' >"$card/BAD"$'\xef\x9e\x98'".CSV"   # U+F798: the logger's byte 0x98
printf 'plain' >"$card/plain.csv"

start_sim --card "$card" --baud 115200 --address 16 --cycle-folders X0,X1
out="$(timeout 120 "$TARVIK" -a synch -m 1 -p "$work/port" -b 115200 -A 16 -f "$work/dest" 2>"$work/err")"
status=$?
[ "$status" = 1 ] || fail "status $status (124: it did not end): $out"
grep -q "$esc" <<<"$out" && fail "an escape sequence reached the terminal"
grep -qF 'A?[8mHIDE.CSV' <<<"$out" || fail "the hidden name is not shown with '?': $out"
grep -qF 'BAD?.CSV' <<<"$out" || fail "the name with the byte 0x98 is not shown: $out"
grep -qF '"\X0" listing cut' <<<"$out" || fail "no line for the cut listing"
grep -qF "listing incomplete" "$work/err" || fail "standard error: $(cat "$work/err")"
# Control characters never reach a local name: "_" there.
[ "$(cat "$work/dest/A_[8mHIDE.CSV")" = hidden ] || fail "the file with the escape sequence was not copied"
[ -e "$work/dest/A${esc}[8mHIDE.CSV" ] && fail "an escape sequence reached a local name"
[ "$(cat "$work/dest/BAD?.CSV")" = "bad byte" ] || fail "the file with the byte 0x98 was not copied"
[ "$(cat "$work/dest/plain.csv")" = plain ] || fail "plain.csv was not copied"

finish
