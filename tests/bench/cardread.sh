#!/usr/bin/env bash
# Card file read: a 1 MB file from the simulated logger paced at 115200 baud,
# as a ratio of the protocol's limit, and the memory the read takes.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${TARVIK_BUILD_DIR:-$root/build-bench}"
"$build/tests/bench/bench_cardread" --benchmark_counters_tabular=true "$@"
