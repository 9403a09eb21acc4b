#!/usr/bin/env bash
# The console synchronization against a logger that answers late, as one on a
# long line or behind a modem does: one request (and its retries) answered
# seconds after the program gave up on it. Whichever request it is, no local
# file ever holds bytes of another card file, and a second run completes them.
source "$(dirname "$0")/simulated_logger.bash"

card="$work/card"
mkdir -p "$card"
printf 'A%.0s' $(seq 500) >"$card/A.CSV"
printf 'B%.0s' $(seq 300) >"$card/B.ZIP"
printf 'C%.0s' $(seq 100) >"$card/C.CSV"
printf 'D%.0s' $(seq 1000) >"$card/D.CSV"

run() { "$TARVIK" -a synch -m 1 -p "$work/port" -b 115200 -A 16 -f "$1" >"$work/run.out" 2>&1; }

# Every local file is its card file or a beginning of it.
check_prefixes() {
  local dest=$1 f size
  for f in A.CSV B.ZIP C.CSV D.CSV; do
    [ -e "$dest/$f" ] || continue
    size=$(stat -c %s "$dest/$f")
    cmp -s -n "$size" "$dest/$f" "$card/$f" || fail "$2: $f holds bytes of another file: $(head -c 40 "$dest/$f")"
    [ "$size" -le "$(stat -c %s "$card/$f")" ] || fail "$2: $f is longer than on the card"
  done
}

for late in "2500 3 11" "1200 3 11" "2500 3 6" "1200 3 3" "2500 1 1" "2500 3 13"; do
  read -r ms count from <<<"$late"
  dest="$work/dest-$ms-$from"
  start_sim --card "$card" --baud 115200 --address 16 --late "$ms" --late-count "$count" --late-from "$from"
  run "$dest"
  check_prefixes "$dest" "late $late"
  start_sim --card "$card" --baud 115200 --address 16
  run "$dest" || fail "late $late: second run status $?: $(cat "$work/run.out")"
  diff -r "$card" "$dest" >/dev/null || fail "late $late: the second run left the copy unlike the card"
done

finish
