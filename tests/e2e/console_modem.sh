#!/usr/bin/env bash
# The console synchronization through a dial-up modem: tarvik-sim puts its
# Hayes modem in front of the logger, `tarvik -a synch -m 0` dials it.
source "$(dirname "$0")/simulated_logger.bash"

card="$work/card"
mkdir -p "$card/Архив"
head -c 3000 /dev/urandom >"$card/Архив/2026_12_14.csv"
printf '1;2;3\r\n' >"$card/r.csv"

modem=(--modem --dial-delay 400 --card "$card" --baud 9600 --address 16)

# The stored modem speed is 9600 (code 3); the answer delay of the modem is
# kept short so that the run does not wait a second on each timeout.
run() { "$TARVIK" -a synch -m 0 -p "$work/port" -A 16 -d 100 "$@"; }

start_sim "${modem[@]}"
out="$(run --phone 5551234 -f "$work/dest" 2>&1)"; status=$?
[ "$status" = 0 ] || fail "modem run status $status: $out"
for line in "Открытие канала связи" "Связь установлена" "Синхронизация начата" "Операция завершена"; do
  grep -qF "$line" <<<"$out" || fail "modem run without '$line': $out"
done
diff -r "$card" "$work/dest" >/dev/null || fail "copy through the modem differs from the card"

# A call that does not connect.
start_sim "${modem[@]}" --no-carrier -1
out="$(run --phone 5551234 -f "$work/dest2" 2>&1)"; status=$?
[ "$status" = 1 ] || fail "failed call status $status: $out"
grep -qF "Ошибка связи с удаленным модемом" <<<"$out" || fail "failed call text: $out"
grep -qF "Синхронизация начата" <<<"$out" && fail "synchronization started after a failed call"

# The call drops in the middle of a file and no redial connects: the run ends
# with the modem error; the next run completes the partial file.
head -c 20000 /dev/urandom >"$card/Архив/big.csv"
start_sim "${modem[@]}" --drop-carrier 30 --connect-dials 1
out="$(run --phone 5551234 -r 1 -f "$work/dest3" 2>&1)"; status=$?
[ "$status" = 1 ] || fail "lost call status $status: $out"
grep -qF "Ошибка модема" <<<"$out" && grep -qF "Операция не выполнена" <<<"$out" || fail "lost call text: $out"
grep -qF "Операция завершена" <<<"$out" && fail "a lost call reported as complete: $out"
start_sim "${modem[@]}"
out="$(run --phone 5551234 -f "$work/dest3" 2>&1)"; status=$?
[ "$status" = 0 ] || fail "run after the lost call status $status: $out"
diff -r "$card" "$work/dest3" >/dev/null || fail "the copy after the lost call differs from the card"

# A phone number with a CR in it would end the dial and hand the rest to the
# modem as commands of its own: the command line is refused before anything
# is opened, with status 2.
out="$(run --phone $'5551234\rATS0=1\rAT&W' -f "$work/dest4" 2>&1)"; status=$?
[ "$status" = 2 ] || fail "CR in the phone number: status $status: $out"
grep -qF "Неверный номер телефона" <<<"$out" || fail "CR in the phone number: no message: $out"
grep -qF "Открытие канала связи" <<<"$out" && fail "the link was opened for a phone number with a CR"

finish
