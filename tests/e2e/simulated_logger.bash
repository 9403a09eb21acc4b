# Sourced by the end-to-end scripts that run the simulated logger: a work
# folder removed at exit, a settings folder of their own, the logger started
# and stopped, failures counted.
set -uo pipefail
: "${TARVIK:?}" "${TARVIK_SIM:?}"
work="$(mktemp -d)"
sim_pid=""
cleanup() { [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
export XDG_CONFIG_HOME="$work/config" LANG=C.UTF-8 LC_ALL=C.UTF-8
failures=0
fail() { echo "FAIL $*"; failures=$((failures + 1)); }

# Starts tarvik-sim (stopping the one before) behind the link $work/port with
# these options, and waits for the link.
start_sim() {
  if [ -n "$sim_pid" ]; then
    kill "$sim_pid" 2>/dev/null
    wait "$sim_pid" 2>/dev/null
  fi
  rm -f "$work/port"
  "$TARVIK_SIM" --link "$work/port" "$@" >"$work/sim.out" 2>&1 &
  sim_pid=$!
  for _ in $(seq 100); do [ -e "$work/port" ] && break; sleep 0.1; done
  [ -e "$work/port" ] || { echo "FAIL the simulated logger did not start"; cat "$work/sim.out"; exit 1; }
}

finish() {
  [ "$failures" = 0 ] && echo ok
  exit $((failures > 0))
}
