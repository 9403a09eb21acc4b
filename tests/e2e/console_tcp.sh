#!/usr/bin/env bash
# The console synchronization through a real serial device server: ser2net
# between the program and the simulated logger's pseudo-terminal, raw TCP and
# telnet/RFC 2217, a server that goes away in the middle of a file, a server
# that never answers, a refused connection, and Ctrl+C while connecting and
# while reading.
source "$(dirname "$0")/simulated_logger.bash"
command -v ser2net >/dev/null || { echo "FAIL ser2net is not installed (scripts/setup installs it)"; exit 1; }

s2n_pid=""
stop_ser2net() {
  if [ -n "$s2n_pid" ]; then
    kill "$s2n_pid" 2>/dev/null
    wait "$s2n_pid" 2>/dev/null
    s2n_pid=""
  fi
}
trap 'stop_ser2net; cleanup' EXIT

# A free TCP port on the loopback.
free_port() {
  local p
  for _ in $(seq 50); do
    p=$((20000 + RANDOM % 20000))
    (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { echo "$p"; return; }
  done
  echo 0
}

# Starts ser2net with one accepter ($1: raw or rfc2217) on port $2, the
# device at $3 (the logger's line, opened when a client connects).
start_ser2net() {
  local kind=$1 port=$2 speed=$3 accepter
  if [ "$kind" = rfc2217 ]; then accepter="telnet(rfc2217),tcp(nodelay),127.0.0.1,$port"; else accepter="tcp(nodelay),127.0.0.1,$port"; fi
  cat >"$work/ser2net.yaml" <<YAML
%YAML 1.1
---
connection: &logger
  accepter: $accepter
  connector: serialdev,$work/port,${speed}n81,local
  options:
    kickolduser: true
    chardelay: false
YAML
  ser2net -n -u -c "$work/ser2net.yaml" -P "$work/ser2net.pid" >"$work/ser2net.out" 2>&1 &
  s2n_pid=$!
  for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return; sleep 0.1; done
  echo "FAIL ser2net did not listen"; cat "$work/ser2net.out"; exit 1
}

card="$work/card"
mkdir -p "$card/2026/Декабрь"
head -c 60000 /dev/urandom >"$card/2026/Декабрь/2026_12_14.csv"
head -c 246 /dev/urandom >"$card/2026/a.csv"
printf '1;2;3\xff\xff\r\n' >"$card/ff.csv"  # bytes 0xFF cross the telnet stream doubled

run() { "$TARVIK" -a synch -m 2 -A 16 "$@"; }
same_as_card() { [ -z "$(diff -r "$card" "$1" 2>&1)" ]; }

# 1. Raw TCP at the logger's speed: the copy is byte-identical.
port=$(free_port)
start_sim --card "$card" --baud 115200 --address 16 --pacing
start_ser2net raw "$port" 115200
out="$(run -p "127.0.0.1:$port" -b 115200 -f "$work/raw" 2>&1)"; status=$?
[ "$status" = 0 ] || fail "raw status $status: $out"
grep -qF "Операция завершена" <<<"$out" || fail "raw without the outcome: $out"
same_as_card "$work/raw" || fail "raw copy differs: $(diff -r "$card" "$work/raw" 2>&1 | head -3)"
stop_ser2net

# 2. RFC 2217 from a wrong start speed: the program sets the logger's speed.
port=$(free_port)
start_ser2net rfc2217 "$port" 9600
out="$(run -p "127.0.0.1:$port" --rfc2217 -b 115200 -f "$work/rfc" 2>&1)"; status=$?
[ "$status" = 0 ] || fail "rfc2217 status $status: $out"
same_as_card "$work/rfc" || fail "rfc2217 copy differs: $(diff -r "$card" "$work/rfc" 2>&1 | head -3)"
# Raw TCP to the same wrong speed cannot reach the logger.
stop_ser2net
start_ser2net raw "$port" 9600
out="$(run -p "127.0.0.1:$port" -b 115200 -f "$work/wrong" 2>&1)"; status=$?
[ "$status" = 1 ] || fail "raw at a wrong speed status $status: $out"
stop_ser2net

# 3. ser2net killed in the middle of the big file and started again: the run
# reconnects and completes the file; nothing else is written.
port=$(free_port)
start_ser2net raw "$port" 115200
run -p "127.0.0.1:$port" -b 115200 -f "$work/drop" >"$work/drop.out" 2>&1 &
run_pid=$!
big="$work/drop/2026/Декабрь/2026_12_14.csv"
for _ in $(seq 200); do [ -s "$big" ] && [ "$(stat -c %s "$big")" -gt 8000 ] && break; sleep 0.05; done
stop_ser2net
sleep 0.5
start_ser2net raw "$port" 115200
wait "$run_pid"; status=$?
if [ "$status" != 0 ]; then
  # The reconnection attempts of this run ran out: the next run finishes.
  out="$(run -p "127.0.0.1:$port" -b 115200 -f "$work/drop" 2>&1)"; status=$?
fi
[ "$status" = 0 ] || fail "run after the server came back, status $status: $(cat "$work/drop.out")"
same_as_card "$work/drop" || fail "copy across the drop differs: $(diff -r "$card" "$work/drop" 2>&1 | head -3)"
[ -z "$(find "$work/drop" -name '*.tmp*' -o -name '.*' -type f)" ] || fail "left-overs: $(find "$work/drop" -type f)"
stop_ser2net

# 4. A server that accepts and never answers: time-outs (code 40), no hang.
# ser2net in front of a logger that answers nothing is such a server.
silent=$(free_port)
kill "$sim_pid" 2>/dev/null; wait "$sim_pid" 2>/dev/null; sim_pid=""
start_sim --baud 115200 --address 16 --no-answer -1
start_ser2net raw "$silent" 115200
out="$(timeout 60 "$TARVIK" -a synch -m 2 -A 16 -p "127.0.0.1:$silent" -b 115200 -f "$work/silent" 2>&1)"; status=$?
[ "$status" = 1 ] || fail "silent server status $status: $out"
stop_ser2net

# 5. A refused connection: a clear reason and status 1.
refused=$(free_port)
out="$("$TARVIK" -a synch -m 2 -A 16 -p "127.0.0.1:$refused" -f "$work/refused" 2>&1)"; status=$?
[ "$status" = 1 ] || fail "refused status $status: $out"
grep -qF "127.0.0.1:$refused: Connection refused" <<<"$out" || fail "refused without its reason: $out"
grep -qF "Порт не открыт" <<<"$out" || fail "refused without the outcome: $out"

# A server address that is none is refused before anything connects.
out="$("$TARVIK" -a synch -m 2 -p "no-port-here" -f "$work/bad" 2>&1)"; status=$?
[ "$status" = 2 ] || [ "$status" = 1 ] || fail "bad address status $status: $out"
grep -qF "Адрес сервера" <<<"$out" || fail "bad address text: $out"

# 6. Ctrl+C while reading from the silent server: the run ends at once (a
# connect that hangs is cancelled in the unit tests of the line).
start_ser2net raw "$silent" 115200
"$TARVIK" -a synch -m 2 -A 16 -p "127.0.0.1:$silent" -b 115200 -f "$work/int" >"$work/int.out" 2>&1 &
int_pid=$!
sleep 2
start=$(date +%s%N)
kill -INT "$int_pid"
wait "$int_pid"; status=$?
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
[ "$status" != 0 ] || fail "interrupted run status 0"
[ "$elapsed_ms" -lt 5000 ] || fail "Ctrl+C during a read took $elapsed_ms ms"
stop_ser2net

finish
