#!/usr/bin/env bash
# The console synchronization as a user runs it: tarvik-sim serves a card
# folder on a pseudo-terminal, `tarvik -a synch` copies it into a local folder.
source "$(dirname "$0")/simulated_logger.bash"

# A card with sub-folders, Cyrillic names and a file of several chunks.
card="$work/card"
mkdir -p "$card/2026/Декабрь" "$card/empty"
head -c 5000 /dev/urandom >"$card/2026/Декабрь/2026_12_14.csv"
head -c 246 /dev/urandom >"$card/2026/a.csv"
printf 'zip' >"$card/old.zip"
: >"$card/zero.csv"

start_sim --card "$card" --baud 115200 --address 16

run() { "$TARVIK" -a synch -m 1 -p "$work/port" -b 115200 -A 16 "$@"; }

out="$(run -f "$work/dest" 2>&1)"; status=$?
[ "$status" = 0 ] || fail "first run status $status: $out"
for line in "Проверка параметров" "Открытие канала связи" "Связь установлена" "Синхронизация начата" "Операция завершена"; do
  grep -qF "$line" <<<"$out" || fail "first run without '$line': $out"
done
diff -r "$card" "$work/dest" >/dev/null || diff -r "$card" "$work/dest" | head -5
[ -z "$(diff -r "$card" "$work/dest" 2>&1 | grep -v '^Only in .*: empty$')" ] || fail "copy differs from the card"
[ ! -e "$work/dest/empty" ] || fail "an empty card folder was created"

# A partial local file is completed; a second run changes nothing.
truncate -s 1000 "$work/dest/2026/Декабрь/2026_12_14.csv"
out="$(run -f "$work/dest" 2>&1)"; status=$?
[ "$status" = 0 ] || fail "resume status $status"
cmp -s "$card/2026/Декабрь/2026_12_14.csv" "$work/dest/2026/Декабрь/2026_12_14.csv" || fail "resumed file differs"

# Filter 2 (archived CSV only): only the zip.
out="$(run -f "$work/zip" --filter 2 2>&1)"; status=$?
[ "$status" = 0 ] || fail "filter status $status"
[ -f "$work/zip/old.zip" ] && [ ! -e "$work/zip/2026" ] || fail "filter 2 copied: $(cd "$work/zip" && find . | tr '\n' ' ')"

# A port that does not exist.
out="$("$TARVIK" -a synch -m 1 -p "$work/no-such-port" -f "$work/x" 2>/dev/null)"; status=$?
[ "$status" = 1 ] || fail "missing port status $status"
grep -qF "Порт не открыт" <<<"$out" || fail "missing port text: $out"

finish
